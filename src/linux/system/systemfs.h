// SPDX-License-Identifier: MIT
// The browsing engine's file system on Linux: folders read and entered by the workers (see
// folders.h), the mounted volumes (drives.h), the open request (shell.h).
#pragma once

#include "core/filesystem.h"

namespace sys {

core::FileSystem& fileSystem();

}  // namespace sys
