// SPDX-License-Identifier: MIT
#include "filelist.h"

#include <malloc.h>

#include "collation.h"
#include "folders.h"

namespace filelist {

std::optional<sys::Path> enterFolder(const sys::Path& current, const sys::Path& wanted) {
    // The paths are compared as text, so another spelling of the same folder still goes on to
    // enter it.
    if (wanted == current)
        return std::nullopt;
    sys::setCurrentFolder(wanted);
    return sys::currentFolder();
}

sys::NameTable fill(const sys::Path& folder, std::string_view mask,
                    const std::function<void()>& onMany) {
    sys::ReadRequest request;
    request.folders = false;
    request.mask = mask;
    request.onMany = onMany;
    sys::NameTable names = std::move(sys::readFolder(folder, request).files);
    keepNames(names);
    return names;
}

void sortNames(sys::NameTable& names) {
    sys::sortByCollation(names);
    keepNames(names);
}

void keepNames(sys::NameTable& names) {
    // Shrinking comes first, so that the larger block is already freed when malloc_trim looks for
    // memory to return. 10000 names skip the trim, 10001 get it.
    names.shrink_to_fit();
    if (names.size() > 10000)
        malloc_trim(0);  // what the reading used goes back to the system
}

}  // namespace filelist
