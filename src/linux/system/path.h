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

// A name as drawn (see core::displayName), for Qt.
QString displayName(std::string_view bytes);

}  // namespace sys
