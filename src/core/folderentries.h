// SPDX-License-Identifier: MIT
// The entries of the folder list: the path from the volume's root down to the current folder,
// then the current folder's subfolders; for Posix paths ("/a/b") and Windows paths ("C:\A\B",
// "\\server\share\A").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "paths.h"

namespace core {

enum class Role { Path, Current, Subfolder };

// The path entries of a current folder.
//  - Position 0 is the root: "/", "C:\" or the share root "\\server\share\".
//  - Each folder below the root down to the current folder follows; the last is the current
//    entry. At a root ("/", "C:\") the root itself is the current entry; a share root stands
//    alone as a path entry, and there is no current entry.
class FolderPath {
  public:
    // `current` is a full path as the system reports it.
    FolderPath(std::string current, PathStyle style);

    std::size_t size() const { return texts_.size(); }
    std::string_view text(std::size_t i) const { return texts_[i]; }
    Role role(std::size_t i) const;
    // A path entry at position i is indented i steps.
    int indent(std::size_t i) const { return static_cast<int>(i); }
    // Every subfolder is indented one step more than the number of separators in the current
    // folder.
    int subfolderIndent() const { return subfolderIndent_; }
    // The entry highlighted after every rebuild: the current entry, or the last path entry when
    // there is none.
    std::size_t currentIndex() const { return texts_.size() - 1; }
    bool hasCurrentEntry() const { return hasCurrent_; }

    // The folder a path entry stands for: the root at position 0, the current folder for the
    // current entry, and for another entry at position i the drive part followed by the
    // current folder's path cut just before its (i+1)-th separator (the one after the drive
    // counting as the first).
    std::string pathOf(std::size_t i) const;
    // The folder a subfolder entry stands for.
    std::string subfolderPath(std::string_view name) const {
        return joinPath(current_, name, style_);
    }

    const std::string& current() const { return current_; }
    PathStyle style() const { return style_; }

  private:
    std::string current_;
    PathStyle style_;
    std::vector<std::string> texts_;
    bool hasCurrent_ = true;
    int subfolderIndent_ = 0;
};

// The whole list: the path entries, then the subfolders in list order. `Names` holds the
// subfolder names: size() and operator[] giving something a std::string_view is made from.
template <class Names>
class FolderEntries {
  public:
    FolderEntries(std::string current, PathStyle style, Names subfolders)
        : path_(std::move(current), style), subfolders_(std::move(subfolders)) {}

    std::size_t size() const { return path_.size() + subfolders_.size(); }
    Role role(std::size_t i) const { return i < path_.size() ? path_.role(i) : Role::Subfolder; }
    std::string_view text(std::size_t i) const {
        return i < path_.size() ? path_.text(i) : std::string_view(subfolders_[i - path_.size()]);
    }
    int indent(std::size_t i) const {
        return i < path_.size() ? path_.indent(i) : path_.subfolderIndent();
    }
    std::size_t currentIndex() const { return path_.currentIndex(); }
    // The folder an entry stands for.
    std::string pathOf(std::size_t i) const {
        return i < path_.size() ? path_.pathOf(i)
                                : path_.subfolderPath(subfolders_[i - path_.size()]);
    }

    const std::string& current() const { return path_.current(); }
    const FolderPath& pathEntries() const { return path_; }
    const Names& subfolders() const { return subfolders_; }

  private:
    FolderPath path_;
    Names subfolders_;
};

}  // namespace core
