#include "dirtree.h"

#include <algorithm>

#include "collation.h"
#include "folders.h"

namespace dirtree {

Entries::Entries(const sys::Path& current, sys::NameTable subfolders)
    : current_(current), subfolders_(std::move(subfolders)) {
    path_.emplace_back("/");
    std::size_t start = 1;
    while (start < current_.size()) {
        std::size_t slash = current_.find('/', start);
        if (slash == sys::Path::npos)
            slash = current_.size();
        if (slash > start)
            path_.emplace_back(current_.substr(start, slash - start));
        start = slash + 1;
    }
    subfolderIndent_ = static_cast<int>(std::count(current_.begin(), current_.end(), '/')) + 1;
}

Role Entries::role(std::size_t i) const {
    if (i + 1 < path_.size())
        return Role::Path;
    return i + 1 == path_.size() ? Role::Current : Role::Subfolder;
}

std::string_view Entries::text(std::size_t i) const {
    return i < path_.size() ? std::string_view(path_[i]) : subfolders_[i - path_.size()];
}

int Entries::indent(std::size_t i) const {
    return i < path_.size() ? static_cast<int>(i) : subfolderIndent_;
}

sys::Path Entries::pathOf(std::size_t i) const {
    if (i == 0)
        return "/";
    if (i >= path_.size())
        return sys::joinPath(current_, subfolders_[i - path_.size()]);
    if (i + 1 == path_.size())
        return current_;
    // Cut the current folder just before its (i+1)-th "/", the leading one counting as the first.
    std::size_t pos = 0;
    for (std::size_t n = 0; n <= i; ++n) pos = current_.find('/', pos + (n ? 1 : 0));
    return current_.substr(0, pos);
}

sys::NameTable readSubfolders(const sys::Path& folder) {
    sys::NameTable names = sys::listFolders(folder);  // in list order already
    names.shrink_to_fit();
    return names;
}

bool sameFolder(std::string_view a, std::string_view b, bool caseSensitive) {
    if (caseSensitive)
        return a == b;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto fold = [](char c) {
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return fold(x) == fold(y);
           });
}

}  // namespace dirtree
