#include "filelist.h"

#include "collation.h"
#include "folders.h"

namespace filelist {

std::optional<sys::Path> enterFolder(const sys::Path& current, const sys::Path& wanted) {
    if (wanted == current)
        return std::nullopt;
    if (sys::folderExists(current))
        sys::setCurrentFolder(current);
    sys::setCurrentFolder(wanted);
    return sys::currentFolder();
}

sys::NameTable fill(const sys::Path& folder, std::string_view mask,
                    const std::function<void()>& onMany) {
    sys::setCurrentFolder(folder);
    sys::NameTable names = sys::sortedByCollation(sys::listFiles(folder, mask, onMany));
    names.shrink_to_fit();
    return names;
}

}  // namespace filelist
