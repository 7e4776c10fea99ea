// SPDX-License-Identifier: MIT
// The text of a drive selector's entry, and the names it answers to when typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "paths.h"
#include "prefixsearch.h"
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

// The names a Posix drive answers to when its selector is typed in: "/" for the root, otherwise
// the last component of its mount point; then its label, when it has one (not for a remote
// drive, whose name is its source: pass an empty label). Every entry of a Posix selector begins
// with "/", so matching the drawn texts would pick the first volume sharing the typed start of
// a path; matching these names, typing "usb" reaches /media/USB and "/" the root. Empty names
// and a label equal to the last component are left out.
std::vector<std::string> posixDriveSearchNames(std::string_view mountPoint, std::string_view label);

// The drive entries as a prefix search reads them: each entry matches when one of its names
// begins with the prefix. `names` must outlive the search call.
SearchEntries driveSearchEntries(const std::vector<std::vector<std::string>>& names);

}  // namespace core
