// SPDX-License-Identifier: MIT
// What the file list decides, apart from its widget.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "nametable.h"
#include "path.h"

namespace filelist {

// Enters a new folder for the list: nothing when it is the list's folder already; otherwise the
// process goes straight into the new one (never back into the list's folder first, which may
// be on a volume that no longer answers), and the folder is read back as the system reports
// it. Raises when the new folder cannot be entered, leaving the process where it was.
std::optional<sys::Path> enterFolder(const sys::Path& current, const sys::Path& wanted);

// The list's entries for a folder: the process enters it (raising when it cannot), then its
// ordinary files matching the mask are read and sorted. `onMany` as in sys::listFiles.
sys::NameTable fill(const sys::Path& folder, std::string_view mask,
                    const std::function<void()>& onMany = {});

// Puts names in list order and gives back the memory the reading used.
void sortNames(sys::NameTable& names);
// Keeps names read in order: only the memory the reading used goes back.
void keepNames(sys::NameTable& names);

// The selected file path: the folder and the selected name joined by one "/"; empty when
// nothing is selected.
inline sys::Path selectedFilePath(const sys::Path& folder, std::optional<std::string_view> name) {
    return core::selectedFilePath(folder, name, core::PathStyle::Posix);
}

}  // namespace filelist
