// SPDX-License-Identifier: MIT
// The browsing engine's file system on Win32: the process's current folder and each drive's,
// folder listings, the drive letters, the shell's open request.
#pragma once

#include "core/filesystem.h"

namespace sys {

core::FileSystem& fileSystem();

}  // namespace sys
