// SPDX-License-Identifier: MIT
// The text of a drive selector's entry.
#pragma once

#include <string>
#include <string_view>

#include "paths.h"
#include "text.h"

namespace core {

enum class DriveKind { Removable, Fixed, Remote, CDRom, RamDisk };

// "<drive>: [<label>]"; "<drive>: <name>" for a remote drive, whose name is its network
// connection's remote name (a caller that cannot read that name passes the drive as Fixed with
// its label). A removable drive is not touched, so its entry is the drive alone: "a:" for a
// Windows drive letter, the mount point for a Posix drive. With `lowerCase` the whole text is
// lower-cased by `rules`.
std::string driveEntryText(PathStyle style, DriveKind kind, std::string_view drive,
                           std::string_view name, bool lowerCase, const TextRules& rules);

}  // namespace core
