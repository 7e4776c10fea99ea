// SPDX-License-Identifier: MIT
// How a name is drawn: on one line, in its own order, and never like another name.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Whether a character is an invisible format character (Unicode general category Cf: the soft
// hyphen, zero-width spaces and joiners, the bidirectional controls, the byte order mark, tag
// characters ...).
bool isFormatCharacter(char32_t c);

// UTF-8 text for drawing a name (its bytes) on one line without misleading, in characters
// every font has: the bytes decoded as UTF-8, except
// - a control character (C0, DEL) is drawn as \xhh (newline as \x0a, tab as \x09, DEL as \x7f),
// - a C1 control, a format character (Cf), a line or paragraph separator is drawn as \uhhhh
//   (\Uhhhhhhhh above U+FFFF),
// - a byte that is not part of valid UTF-8 is drawn as \xhh (always above \x7f),
// - a run of backslashes is doubled where it stands before an escape, or before an "x", "u" or
//   "U" (where it would read as the start of one); elsewhere backslashes are drawn as they are.
// So two different names are never drawn alike, and nothing in a name reorders it, breaks its
// line or hides in it.
std::string displayName(std::string_view bytes);

}  // namespace core
