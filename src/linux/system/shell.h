// SPDX-License-Identifier: MIT
// The shell's open request: run a program, or open a document with its default application.
#pragma once

#include "path.h"
#include "windowhandle.h"

namespace sys {

// Opens `file` with the default action of its type and returns at once, never waiting for what
// it starts. A regular file the user may execute that is an ELF binary or starts with "#!" is
// run directly, without arguments; anything else goes to the default application for its
// content type from the desktop's MIME associations (GIO). The path reaches the started program
// as its exact bytes, as one argument, never through a shell. `directory` is the working folder,
// the process's current folder when empty. Only the default action is offered: `operation` and
// `parameters` must be null. `showCmd` has no meaning here.
//
// Like a desktop shell, it tells the user itself when the file cannot be opened (the program
// cannot be started, no application is associated with the type, the application fails to
// launch): a message box owned by `owner` that shows after the call has returned.
// Returns a value above 32 when the request was carried out, as a shell does. Raises
// EInOutError(EMFILE) when the process is out of file descriptors: that is reported, not
// guessed around.
int ShellExecute(WindowHandle owner, const char* operation, const Path& file,
                 const char* parameters, const char* directory, int showCmd);

// Whether a file is started as a program rather than opened as a document. Raises EInOutError
// when that cannot be found out for want of descriptors.
bool isProgram(const Path& file);

}  // namespace sys
