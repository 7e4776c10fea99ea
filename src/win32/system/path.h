// Windows paths as UTF-8 text: "C:\Docs", "\\server\share\Docs".
#pragma once

#include <string>
#include <string_view>

namespace sys {

using Path = std::string;

// Joins a folder and a name with one backslash, without doubling it at a root ("C:\x").
inline Path joinPath(std::string_view folder, std::string_view name) {
    Path out(folder);
    if (out.empty() || (out.back() != '\\' && out.back() != '/'))
        out += '\\';
    out += name;
    return out;
}

}  // namespace sys
