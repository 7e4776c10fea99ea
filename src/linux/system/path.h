// SPDX-License-Identifier: MIT
// Paths and file names are kept as their exact bytes; they are decoded only to be drawn.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "core/paths.h"

namespace sys {

using Path = std::string;

// Joins a folder and a name with one "/", without doubling it at the root ("/x", not "//x").
inline Path joinPath(std::string_view folder, std::string_view name) {
    return core::joinPath(folder, name, core::PathStyle::Posix);
}

// A name decoded for comparing and sorting: UTF-8 where the bytes are UTF-8, replacement marks
// where they are not.
inline QString decodedName(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Text for drawing a name on one line without misleading: the bytes decoded as UTF-8, except
// - a control character (C0, DEL) is drawn as its control picture (newline as U+240A),
// - a C1 control, a bidirectional control, a line or paragraph separator, and a character that
//   looks like one of those marks is drawn as \uhhhh,
// - a byte that is not part of valid UTF-8 is drawn as \xhh,
// - a backslash is doubled where it would otherwise start one of those escapes.
// So two different names are never drawn alike, and nothing in a name reorders or breaks it.
QString displayName(std::string_view bytes);

}  // namespace sys
