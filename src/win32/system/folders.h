// SPDX-License-Identifier: MIT
// The process's current folder, the current folder of each drive, and folder listings.
//
// Every call that can touch a volume runs as a job in a worker under a deadline (jobs.h): a
// volume that gives no answer for five seconds fails with "I/O error 121" while the window keeps
// drawing. The process enters a folder only after the worker has entered it and read it back.
// A folder's lists and its volume's case rules come from one read of it.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/nametable.h"
#include "drives.h"
#include "jobs.h"
#include "path.h"

namespace sys {

// The process's current folder as the system reports it. Raises EInOutError on failure.
Path currentFolder();

// Changes the process's current folder; "X:" enters drive X's current folder. Raises
// EInOutError on failure. On success the folder also becomes its drive's current folder.
void setCurrentFolder(const Path& folder);

bool folderExists(const Path& folder);

// What one read of a folder gives.
struct FolderContents {
    Path folder;                       // as the system names it once entered
    CaseFlags caseFlags{true, false};  // where they cannot be read: case-preserving, case-blind
    // The ordinary files that match the mask (core::matchesMask), in list order (sortNames):
    // entries with the hidden, system, volume-label or folder attribute are left out.
    core::NameTable files;
    // The subfolders, leaving out ".", "..", hidden and system folders, in the order the system
    // enumerates them.
    std::vector<std::string> folders;
};

// Reads a folder in one job (its files, its subfolders, its volume's case rules) and makes it
// the process's current folder last, once everything has come; the process stays where it was
// when anything fails. Raises EInOutError when it cannot be entered (121 when its volume does
// not answer); a listing refused once it was entered gives no names. `onMany` is called once,
// when the 101st file has come.
FolderContents readAndEnter(const Path& folder, std::string_view mask,
                            const std::function<void()>& onMany = {});

// The job with which readAndEnter reads a folder, to be sent ahead (jobs::startEarly). Raises
// EInOutError when the path cannot be made whole.
jobs::Ahead readAhead(const Path& folder);

// Whether a path names an entry that is not a folder.
bool fileExists(const Path& path);

}  // namespace sys
