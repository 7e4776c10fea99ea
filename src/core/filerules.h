// SPDX-License-Identifier: MIT
// What the file list lists.
#pragma once

#include <string_view>

namespace core {

// Whether a name matches a mask of ";"-separated patterns with "*" (any run) and "?" (any one
// byte), compared without regard to ASCII case. A pattern ending in ".*" also matches names
// without a dot, so "*.*" matches every name.
bool matchesMask(std::string_view name, std::string_view mask);

// The marks of a folder entry that keep it out of the file list.
struct EntryMarks {
    bool folder = false;
    bool hidden = false;
    bool system = false;
    bool volumeLabel = false;
};

// Only ordinary files are listed: an entry with any of the marks above is passed over, one
// whose only attributes are read-only, archive or others is listed.
constexpr bool listedAsFile(const EntryMarks& m) {
    return !m.folder && !m.hidden && !m.system && !m.volumeLabel;
}

}  // namespace core
