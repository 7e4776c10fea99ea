// SPDX-License-Identifier: MIT
// UTF-8 <-> UTF-16 at the boundary of the Windows interfaces. Texts and paths are UTF-8
// std::string everywhere else; a UTF-16 code unit without its partner, which a file name may
// hold, is kept as WTF-8 (its three-byte form), so that narrow and widen undo each other.
#pragma once

#include <string>
#include <string_view>

namespace sys {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// Lower case by the user locale's rules (LCMapStringEx), the whole text at once.
std::string lowerText(std::string_view utf8);

}  // namespace sys
