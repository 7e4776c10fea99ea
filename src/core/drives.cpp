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
        default:
            text += ": [";
            text += name;
            text += ']';
    }
    return lowerCase ? rules.lower(text) : text;
}

}  // namespace core
