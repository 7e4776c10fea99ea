// SPDX-License-Identifier: MIT
// The browsing engine's file system on Win32: the process's current folder and each drive's,
// folder listings, the drive letters, the shell's open request.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/filesystem.h"

namespace sys {

core::FileSystem& fileSystem();

// Starts the first worker now (jobs::startEarly) and sends it ahead what the browsing controls
// ask first: the current folder's read and the facts of the drives.
void startEarly();

// From now on the volumes are given at once with what is known without asking a drive (the
// letter), and `later` is called from the message loop with them again each time more of the
// drives' facts have come. An empty `later` ends that, and the reading.
void volumeFactsLater(std::function<void(std::vector<core::Volume>)> later);

}  // namespace sys
