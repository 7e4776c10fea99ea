// SPDX-License-Identifier: MIT
// Windows paths as UTF-8 text: "C:\\Docs", "\\\\server\\share\\Docs".
#pragma once

#include <string>
#include <string_view>

#include "core/paths.h"

namespace sys {

using Path = std::string;

// Joins a folder and a name with one backslash, without doubling it at a root ("C:\\x").
inline Path joinPath(std::string_view folder, std::string_view name) {
    return core::joinPath(folder, name, core::PathStyle::Windows);
}

}  // namespace sys
