// SPDX-License-Identifier: MIT
#include "folderentries.h"

#include <algorithm>

namespace core {

// Splits a folder's full path into entries from the root down. The constructor fills the texts
// once, passing over empty components, and settles whether the last one is the current entry;
// role() and pathOf() then answer by position.
FolderPath::FolderPath(std::string current, PathStyle style)
    : current_(std::move(current)), style_(style) {
    const char sep = separatorOf(style_);
    const std::string_view drive = drivePart(current_, style_);
    texts_.push_back(rootOf(current_, style_));
    const std::size_t end = current_.size();
    std::size_t start = drive.size();
    while (start < end) {
        std::size_t next = current_.find(sep, start);
        if (next == std::string::npos)
            next = end;
        if (next > start)
            texts_.push_back(current_.substr(start, next - start));
        start = next + 1;
    }
    // A share root has no current entry; at any other root the root is the current entry.
    hasCurrent_ = texts_.size() > 1 || !isNetworkPath(current_, style_);
    subfolderIndent_ = static_cast<int>(std::count(current_.begin(), current_.end(), sep)) + 1;
}

Role FolderPath::role(std::size_t i) const {
    return i + 1 == texts_.size() && hasCurrent_ ? Role::Current : Role::Path;
}

std::string FolderPath::pathOf(std::size_t i) const {
    // The root text keeps its trailing separator; the cut below would give "C:" instead of "C:\".
    if (i == 0)
        return texts_[0];
    if (i + 1 == texts_.size() && hasCurrent_)
        return current_;
    const char sep = separatorOf(style_);
    const std::size_t drive = drivePart(current_, style_).size();
    std::size_t pos = drive;
    // The first search starts on the separator after the drive, later ones just past the previous
    // hit: for "C:\A\B\C" and i = 1, pos is 2, then 4, which gives "C:\A".
    for (std::size_t n = 0; n <= i && pos != std::string::npos; ++n)
        pos = current_.find(sep, pos + (n ? 1 : 0));
    return current_.substr(0, pos);
}

}  // namespace core
