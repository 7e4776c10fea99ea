// SPDX-License-Identifier: MIT
// The process's current folder, the current folder of each drive, and folder listings.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "path.h"

namespace sys {

// The process's current folder as the system reports it. Raises EInOutError on failure.
Path currentFolder();

// Changes the process's current folder; "X:" enters drive X's current folder. Raises
// EInOutError on failure. On success the folder also becomes its drive's current folder.
void setCurrentFolder(const Path& folder);

bool folderExists(const Path& folder);

// The names in a folder that match the mask (core::matchesMask: ";"-separated patterns, "*.*"
// matches every name), in the order the system enumerates them, leaving out entries that carry the
// hidden, system, volume-label or folder attribute. A folder that cannot be listed gives no names.
// `onMany` is called once, when the 101st name is added.
std::vector<std::string> listFiles(const Path& folder, std::string_view mask,
                                   const std::function<void()>& onMany = {});

// The subfolders of a folder, leaving out ".", "..", hidden and system folders, in the order
// the system enumerates them. A folder that cannot be listed gives none.
std::vector<std::string> listFolders(const Path& folder);

}  // namespace sys
