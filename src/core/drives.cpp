// SPDX-License-Identifier: MIT
#include "drives.h"

namespace core {

std::string driveEntryText(PathStyle style, DriveKind kind, std::string_view drive,
                           std::string_view name, bool lowerCase, const TextRules& rules) {
    std::string text(drive);
    switch (kind) {
        case DriveKind::Removable:
            if (style == PathStyle::Windows)
                text += ':';
            break;
        case DriveKind::Remote:
            text += ": ";
            text += name;
            break;
        // Fixed, CDRom and RamDisk share this form: "c" with the name "DATA" gives "c: [DATA]",
        // and an empty name gives "c: []".
        default:
            text += ": [";
            text += name;
            text += ']';
    }
    return lowerCase ? rules.lower(text) : text;
}

}  // namespace core

namespace core {

std::vector<std::string> posixDriveSearchNames(std::string_view mountPoint,
                                               std::string_view label) {
    std::vector<std::string> names;
    // Trailing slashes are cut but one character is kept, so "//" becomes "/" and counts as the
    // root, while "/media/USB/" ends up as "USB".
    std::string_view point = mountPoint;
    while (point.size() > 1 && point.back() == '/') point.remove_suffix(1);
    if (point == "/") {
        names.emplace_back("/");
    } else {
        const std::size_t slash = point.rfind('/');
        const std::string_view last =
            slash == std::string_view::npos ? point : point.substr(slash + 1);
        if (!last.empty())
            names.emplace_back(last);
    }
    // The comparison is exact, so a label "usb" is kept beside a last component "USB".
    if (!label.empty() && (names.empty() || names.front() != label))
        names.emplace_back(label);
    return names;
}

SearchEntries driveSearchEntries(const std::vector<std::vector<std::string>>& names) {
    using Names = std::vector<std::vector<std::string>>;
    return SearchEntries{
        names.size(), &names,
        [](const void* p, std::size_t i) {
            const auto& entry = (*static_cast<const Names*>(p))[i];
            // A volume may have no names at all; it then reads as empty text, since front() on an
            // empty vector is undefined.
            return entry.empty() ? std::string_view() : std::string_view(entry.front());
        },
        [](const void* p, std::size_t from, std::u32string_view folded, const TextRules& rules) {
            // The first volume from `from` on with a matching name wins, whichever of its names
            // matched, and the list's size means none was found. The prefix must not be empty,
            // because folded[0] is read without a check.
            const Names& all = *static_cast<const Names*>(p);
            for (std::size_t i = from; i < all.size(); ++i)
                for (const std::string& name : all[i])
                    if (mayBeginWith(name, folded[0]) && startsWithFolded(name, folded, rules))
                        return i;
            return all.size();
        }};
}

}  // namespace core
