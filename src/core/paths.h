// SPDX-License-Identifier: MIT
// Paths of both platforms, kept as their bytes (UTF-8 on Windows): Posix paths below "/", and
// Windows paths with a drive part ("C:") or in network form ("\\server\share").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text.h"

namespace core {

enum class PathStyle { Posix, Windows };

constexpr char separatorOf(PathStyle style) {
    return style == PathStyle::Windows ? '\\' : '/';
}

// Network form: a Windows path that begins with two backslashes.
bool isNetworkPath(std::string_view path, PathStyle style);

// The drive part of a full path: "C:" for a drive path, "\\server\share" for a network path,
// empty for a Posix path (and for a Windows path with neither).
std::string_view drivePart(std::string_view path, PathStyle style);

// The root of the volume that holds a full path: the drive part and a separator ("C:\",
// "\\server\share\", "/").
std::string rootOf(std::string_view path, PathStyle style);

// Joins a folder and a name with one separator, without doubling it when the folder already
// ends in one (a root: "/x", "C:\x", not "//x", "C:\\x").
std::string joinPath(std::string_view folder, std::string_view name, PathStyle style);

// The folder that holds a full path: "/a" for "/a/b", "C:\A" for "C:\A\B"; the root ("/", "C:\",
// "\\server\share\") for what lies directly in it, and for the root itself.
std::string parentOf(std::string_view path, PathStyle style);

// How closely a volume's root holds a full path: 0 when it does not hold it, otherwise a rank
// that grows with the root's length, so that of several roots the one with the highest rank is
// the volume of the path. A Posix root holds the paths below it component by component ("/mnt"
// holds "/mnt/x", not "/mnt2"); a Windows root ("c:", "c:\", "\\server\share") holds the paths
// of its drive part, compared without regard to ASCII case.
std::size_t holdsPath(std::string_view root, std::string_view path, PathStyle style);

// The selected file path: the folder and the selected name joined; empty when nothing is
// selected.
std::string selectedFilePath(std::string_view folder, std::optional<std::string_view> name,
                             PathStyle style);

// Whether two full paths name the same folder under the volume's case rule: byte for byte on a
// case-sensitive volume, otherwise character by character folded by `rules`.
bool sameFolder(std::string_view a, std::string_view b, bool caseSensitive, const TextRules& rules);

}  // namespace core
