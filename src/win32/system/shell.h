// SPDX-License-Identifier: MIT
// The shell's open request.
#pragma once

#include "path.h"
#include "windowhandle.h"

namespace sys {

// ShellExecuteW: `operation`, `parameters` and `directory` are passed as null when null; the
// file is passed whole, as one string. Returns the shell's answer (above 32 on success). Raises
// EInOutError(121) when the file's volume does not answer (the file is looked at first in a
// worker, see folders.h).
long long ShellExecute(WindowHandle owner, const char* operation, const Path& file,
                       const char* parameters, const char* directory, int showCmd);

}  // namespace sys
