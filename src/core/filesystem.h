// SPDX-License-Identifier: MIT
// What the browsing engine asks of the platform: reading and entering folders, the volumes, the
// open request, and the platform's text rules. Every call may wait on a volume; the platform
// runs it as a job under its deadline (keeping the window alive meanwhile), so that from the
// engine's side each call simply returns or raises.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drives.h"
#include "errors.h"
#include "nametable.h"
#include "paths.h"
#include "text.h"

namespace core {

// The case rules of a volume.
struct CaseFlags {
    bool preservesCase = true;
    bool caseSensitive = true;
    friend bool operator==(const CaseFlags&, const CaseFlags&) = default;
};

// Folder names are drawn in lower case on a volume that does not preserve case, as stored
// everywhere else.
constexpr bool drawnInLowerCase(const CaseFlags& flags) {
    return !flags.preservesCase;
}

// What one read of a folder gives.
struct FolderRead {
    std::string folder;  // as the system reports it once entered
    CaseFlags caseFlags;
    NameTable files;    // the ordinary files that match the mask, in list order
    NameTable folders;  // the subfolders, in list order
};

struct ReadRequest {
    bool files = true;  // list its ordinary files
    bool folders = true;
    std::string_view mask = "*.*";
};

// A volume of the drive selector.
struct Volume {
    std::string root;  // entered the first time it is chosen: a mount point, or "c:" (the
                       // system's current folder on drive c)
    DriveKind kind = DriveKind::Fixed;
    std::string text;                // the entry as drawn
    std::vector<std::string> typed;  // the names typing in the selector matches
};

// The window an open request belongs to, as the platform knows it (opaque here).
using WindowRef = void*;

// The restore show command of the shell's open request (SW_RESTORE).
constexpr int kShowRestore = 9;

// The open request for the selected file, in the shell's terms: the default action of the file's
// type, no parameters, and an empty working folder, so that the started program gets the
// process's current folder, which is the folder on show.
struct OpenRequest {
    WindowRef owner = nullptr;
    const char* operation = nullptr;  // none: the default action
    std::string file;                 // the selected file path, whole
    const char* parameters = nullptr;
    const char* directory = "";  // empty, not null
    int showCommand = kShowRestore;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    virtual PathStyle style() const = 0;
    // The user locale's case and order: the prefix searches, lower-cased names.
    virtual const TextRules& rules() const = 0;
    // How a volume that ignores case compares names.
    virtual const TextRules& nameRules() const = 0;

    // The process's current folder as the system reports it. Raises FileError.
    virtual std::string currentFolder() = 0;
    // Reads a folder (files and subfolders as asked, the case rules of its volume) and makes it
    // the process's current folder, last, once everything has been read (a platform that lists
    // only through entering moves back on any failure). Raises FileError when it cannot be
    // entered (stalled when its volume does not answer); a listing that the system refuses once
    // the folder is entered gives empty tables. Whatever it raises (std::bad_alloc too), the
    // process stays where it was.
    virtual FolderRead enter(const std::string& folder, const ReadRequest& request) = 0;
    // The same for a folder of a volume chosen in the drive selector: raises FileError first
    // when the volume is no longer there.
    virtual FolderRead enterVolume(const Volume& volume, const std::string& folder,
                                   const ReadRequest& request) = 0;
    // The volumes of the machine, in the drive selector's order.
    virtual std::vector<Volume> volumes() = 0;
    // Hands an open request for a file of the folder on show (the process's current folder) to
    // the shell. Raises only when the request cannot be made at all.
    virtual void open(const OpenRequest& request) = 0;
};

}  // namespace core
