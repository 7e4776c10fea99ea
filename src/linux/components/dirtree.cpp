// SPDX-License-Identifier: MIT
#include "dirtree.h"

#include "collation.h"
#include "folders.h"

namespace dirtree {

sys::NameTable readSubfolders(const sys::Path& folder) {
    sys::NameTable names = sys::listFolders(folder);  // in list order already
    // Spare capacity left from reading is released before the table is handed on.
    names.shrink_to_fit();
    return names;
}

bool sameFolder(std::string_view a, std::string_view b, bool caseSensitive) {
    // With ASCII rules, accented letters that differ in case stay different in either mode.
    return core::sameFolder(a, b, caseSensitive, core::asciiRules());
}

}  // namespace dirtree
