// SPDX-License-Identifier: MIT
// The process's current folder and folder listings.
//
// Every call that can wait on a volume (entering a folder, reading it, its case rules) runs in a
// worker: a child process that shares the process's current folder and does nothing but system
// calls. The caller waits for its answer; in a program with a window, in a local event loop that
// keeps the window drawn, shows the busy pointer once the wait is long, and passes no input to the
// windows that were open when it began (new ones, such as a question box, stay usable). The
// deadline is on progress: a job that keeps answering (a listing that keeps delivering names)
// goes on; one that has given no answer for five seconds fails with ETIMEDOUT, and its worker is
// left to finish on its own. Until it has, a further call on the same volume fails at once the
// same way. An answer that cannot be taken in (memory runs out) ends the job with that error and
// leaves the process in the folder it was in.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/filesystem.h"
#include "nametable.h"
#include "path.h"

namespace sys {

using CaseFlags = core::CaseFlags;

// The process's current folder as the system reports it. Raises EInOutError on failure.
Path currentFolder();

// Changes the process's current folder. Raises EInOutError on failure; on success the folder
// is also remembered as the last folder entered on its drive (see drives.h).
void setCurrentFolder(const Path& folder);

// What one read of a folder gives: the folder as the system reports it once entered (the path
// asked for otherwise), the files matching the mask and the subfolders, sorted (see
// collation.h).
using FolderRead = core::FolderRead;

struct ReadRequest {
    bool enter = true;    // make it the process's current folder (last, once all is read)
    bool files = true;    // list its ordinary files
    bool folders = true;  // list its subfolders
    std::string_view mask = "*.*";
    std::function<void()> onMany;  // called once, when the 101st file is added
};

// What the open operation needs to know of a file, found out in a worker.
struct FileFacts {
    bool moved = false;       // the file's folder is the current folder by name no more
    bool executable = false;  // the user may execute it
    int statError = 0;        // errno of looking it up, 0 when found
    int openError = 0;        // errno of opening a regular file for reading
    unsigned mode = 0;        // st_mode, once found
    unsigned long long size = 0;
    std::string head;  // the first bytes of a regular file (up to 4096)
};

// Finds out the facts of a file. A file of the folder the process is in (the folder last
// entered) is opened through the process's current folder, never by its path again; `moved`
// tells that the folder's path now names another folder. Raises EInOutError (ETIMEDOUT when
// the volume does not answer).
FileFacts inspectFile(const Path& file);

// Starts `file` as a program, without arguments, its path as the program's name, in a process
// that is never this one's child; in `directory`, or in the process's current folder when that
// is empty. A file of the folder the process is in is started through the current folder, as
// inspectFile opens it. Returns 0 once it runs, or the errno that kept it from starting. Raises
// EInOutError (ETIMEDOUT when the volume does not answer).
int startProgram(const Path& file, const Path& directory);

// Reads a folder in one pass over its entries, and the volume's case rules. The files are the
// ordinary ones that match the mask: regular files and links that resolve to regular files,
// leaving out hidden names (a leading ".") and everything else (folders, FIFOs, sockets,
// devices, dangling links); no file is ever opened. The subfolders are folders and links to
// folders, leaving out hidden names, "." and "..". With `enter`, the process's current folder
// changes to it only when everything has been read, so a failure leaves it where it was. Raises
// EInOutError when the folder cannot be entered (ETIMEDOUT when its volume does not answer); a
// listing the system refuses gives empty tables.
FolderRead readFolder(const Path& folder, const ReadRequest& request);

// Sends a read of a folder to the worker ahead of its asking, so that it is read while the
// program does other work. It never enters the folder. The next readFolder takes its answer when
// it asks for the same read (the same folder, files and folders; its own mask and onMany), and
// then enters the folder when it asks to; any other call drops the answer. Does nothing while a
// worker is waited for or given up on.
void readAhead(const Path& folder, const ReadRequest& request);

// Takes in the answer of the read sent ahead now, at a moment the program would otherwise only
// wait, and sorts it: the next readFolder then takes it when it asks for the same read with the
// same mask, and enters the folder when it asks to; any other read drops it. A read that fails
// here is left to the read that asks for it.
void takeReadAhead();

// The folder to start in: the process's current folder when it can be read back and entered;
// otherwise the nearest folder above it that can, else the home folder, else "/". The process
// is moved there. Returns 0, or the error that kept the first choice out.
int settleStartFolder();

}  // namespace sys
