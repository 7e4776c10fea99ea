// The entries of the folder list: the path from "/" down to the current folder, then the
// current folder's subfolders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nametable.h"
#include "path.h"

namespace dirtree {

enum class Role { Path, Current, Subfolder };

class Entries {
  public:
    // `subfolders` in list order. `current` is a full path as the system reports it.
    Entries(const sys::Path& current, sys::NameTable subfolders);

    std::size_t size() const { return path_.size() + subfolders_.size(); }
    Role role(std::size_t i) const;
    std::string_view text(std::size_t i) const;
    // Indentation in steps: a path entry at position i is indented i steps, every subfolder
    // one step more than the number of "/" in the current folder.
    int indent(std::size_t i) const;
    // The entry highlighted after every rebuild: the current entry.
    std::size_t currentIndex() const { return path_.size() - 1; }

    // The folder an entry stands for: "/" at position 0, the current folder for the current
    // entry, an ancestor for another path entry, the current folder joined with the name for a
    // subfolder.
    sys::Path pathOf(std::size_t i) const;

    const sys::Path& current() const { return current_; }

  private:
    sys::Path current_;
    std::vector<std::string> path_;  // "/", then each component; the last is the current entry
    sys::NameTable subfolders_;
    int subfolderIndent_ = 0;
};

// The subfolders of a folder in list order: read, then sorted as the file list sorts.
sys::NameTable readSubfolders(const sys::Path& folder);

// Whether two folder paths name the same folder under a volume's case rule.
bool sameFolder(std::string_view a, std::string_view b, bool caseSensitive);

}  // namespace dirtree
