// SPDX-License-Identifier: MIT
#include "paths.h"

namespace core {

// Takes full paths apart, joins them and compares them purely as text, without asking the file
// system. drivePart() is the base: rootOf(), parentOf() and the Windows side of holdsPath() build
// on the part it returns. Only sameFolder() needs the volume's case rule and the text rules passed
// in.
bool isNetworkPath(std::string_view path, PathStyle style) {
    return style == PathStyle::Windows && path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

std::string_view drivePart(std::string_view path, PathStyle style) {
    if (style != PathStyle::Windows)
        return {};
    if (isNetworkPath(path, style)) {
        // "\\server\share": up to the backslash after the share name, or the whole path.
        const std::size_t afterServer = path.find('\\', 2);
        if (afterServer == std::string_view::npos)
            return path;
        return path.substr(0, std::min(path.find('\\', afterServer + 1), path.size()));
    }
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(0, 2);
    return {};
}

std::string rootOf(std::string_view path, PathStyle style) {
    std::string root(drivePart(path, style));
    root += separatorOf(style);
    return root;
}

std::string joinPath(std::string_view folder, std::string_view name, PathStyle style) {
    const char sep = separatorOf(style);
    std::string out(folder);
    if (out.empty() || out.back() != sep)
        out += sep;
    out += name;
    return out;
}

// Cuts before the last separator, unless that is the one right after the drive part: in "C:\A" it
// is at 2, the drive's length, so the root "C:\" results; in "C:\A\B" it is at 4, which gives
// "C:\A".
std::string parentOf(std::string_view path, PathStyle style) {
    const char sep = separatorOf(style);
    const std::string_view drive = drivePart(path, style);
    const std::size_t last = path.find_last_of(sep);
    // Within the drive part (or the Posix root) there is nothing above: the root.
    if (last == std::string_view::npos || last <= drive.size())
        return rootOf(path, style);
    return std::string(path.substr(0, last));
}

std::size_t holdsPath(std::string_view root, std::string_view path, PathStyle style) {
    if (style == PathStyle::Windows) {
        const std::string_view a = drivePart(root, style), b = drivePart(path, style);
        // A trailing separator in the root does not change the rank: "c:" and "c:\" both give 3.
        return !a.empty() && equalAsciiCaseless(a, b) ? a.size() + 1 : 0;
    }
    if (root.empty() || path.empty() || path.front() != '/')
        return 0;
    while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
    // This root is settled first, since the boundary test below would look for a separator where
    // the first name begins.
    if (root == "/")
        return 1;
    if (path.substr(0, root.size()) != root)
        return 0;
    // The match must end at a component boundary: "/mnt" gives 5 for "/mnt/x" but 0 for "/mnt2",
    // where a "2" follows.
    return path.size() == root.size() || path[root.size()] == '/' ? root.size() + 1 : 0;
}

std::string selectedFilePath(std::string_view folder, std::optional<std::string_view> name,
                             PathStyle style) {
    return name ? joinPath(folder, *name, style) : std::string();
}

bool sameFolder(std::string_view a, std::string_view b, bool caseSensitive,
                const TextRules& rules) {
    if (caseSensitive || a == b)
        return a == b;
    // Each path has its own index because characters that fold alike may take different numbers of
    // bytes in UTF-8.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[j]);
        if (x < 0x80 && y < 0x80) {
            if (foldAscii(static_cast<char>(x)) != foldAscii(static_cast<char>(y)))
                return false;
            ++i;
            ++j;
            continue;
        }
        const std::size_t i0 = i, j0 = j;
        const char32_t ca = decodeUtf8(a, i), cb = decodeUtf8(b, j);
        if (rules.fold(ca) != rules.fold(cb))
            return false;
        // Bytes that are not UTF-8 all decode to U+FFFD: those must be the same bytes.
        if ((ca == kReplacement || cb == kReplacement) &&
            a.substr(i0, i - i0) != b.substr(j0, j - j0))
            return false;
    }
    // Both must be used up: a path that is just the beginning of the other names another folder.
    return i == a.size() && j == b.size();
}

}  // namespace core
