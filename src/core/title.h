// SPDX-License-Identifier: MIT
// Texts the application derives: its title, and the text of an error box.
#pragma once

#include <string>
#include <string_view>

#include "paths.h"
#include "text.h"

namespace core {

// The application title from the executable's full path: its file name (after the last
// separator) cut at the first ".", the first character kept as it is and the rest lower-cased
// by `rules` ("/opt/LAUNCH.EXE" gives "Launch", "my.tool.exe" gives "my"). Bytes that are not
// UTF-8 come out as U+FFFD.
std::string applicationTitle(std::string_view executablePath, PathStyle style,
                             const TextRules& rules);

// An error message as an error box shows it: a "." is added when the text is not empty and its
// last character's code is above that of "." (so "Disk full" gets one, "Done!" does not).
std::string errorBoxText(std::string_view message);

}  // namespace core
