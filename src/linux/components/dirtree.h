// SPDX-License-Identifier: MIT
// The entries of the folder list on Linux: the path from "/" down to the current folder, then
// the current folder's subfolders (the rules are the core's).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/folderentries.h"
#include "nametable.h"
#include "path.h"

namespace dirtree {

using Role = core::Role;

class Entries : public core::FolderEntries<sys::NameTable> {
  public:
    // `subfolders` in list order. `current` is a full path as the system reports it.
    Entries(const sys::Path& current, sys::NameTable subfolders)
        : core::FolderEntries<sys::NameTable>(current, core::PathStyle::Posix,
                                              std::move(subfolders)) {}
};

// The subfolders of a folder in list order: read, then sorted as the file list sorts.
sys::NameTable readSubfolders(const sys::Path& folder);

// Whether two folder paths name the same folder under a volume's case rule (ASCII letters
// compared without regard to case on a case-insensitive volume).
bool sameFolder(std::string_view a, std::string_view b, bool caseSensitive);

}  // namespace dirtree
