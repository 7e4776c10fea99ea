// The process's current folder and folder listings.
#pragma once

#include <functional>
#include <string_view>

#include "nametable.h"
#include "path.h"

namespace sys {

// The process's current folder as the system reports it. Raises EInOutError on failure.
Path currentFolder();

// Changes the process's current folder. Raises EInOutError on failure; on success the folder
// is also remembered as the last folder entered on its drive (see drives.h).
void setCurrentFolder(const Path& folder);

bool folderExists(const Path& folder);

// Enters a folder and goes back to the process's current folder at once: raises EInOutError
// when the folder cannot be entered. Nothing is remembered.
void checkFolderEnterable(const Path& folder);

// Whether a name matches a mask of ";"-separated patterns with "*" and "?", compared without
// regard to ASCII case. A pattern ending in ".*" also matches names without a dot, so "*.*"
// matches every name.
bool matchesMask(std::string_view name, std::string_view mask);

// The ordinary files of a folder that match the mask, unsorted: regular files and links that
// resolve to regular files, leaving out hidden names (a leading ".") and everything else
// (folders, FIFOs, sockets, devices, dangling links). No file is ever opened. A folder that
// cannot be read gives an empty table. `onMany` is called once, when the 101st name is added.
NameTable listFiles(const Path& folder, std::string_view mask,
                    const std::function<void()>& onMany = {});

// The subfolders of a folder, unsorted: folders and links to folders, leaving out hidden
// names, "." and "..". A folder that cannot be read gives an empty table.
NameTable listFolders(const Path& folder);

}  // namespace sys
