// What the file list decides, apart from its widget.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "nametable.h"
#include "path.h"

namespace filelist {

// Enters a new folder for the list: nothing when it is the list's folder already; otherwise the
// process goes back to the list's folder while that still exists, then into the new one, and
// the folder is read back as the system reports it. Raises when the new folder cannot be
// entered, leaving the process in the list's folder.
std::optional<sys::Path> enterFolder(const sys::Path& current, const sys::Path& wanted);

// The list's entries for a folder: the process enters it (raising when it cannot), then its
// ordinary files matching the mask are read and sorted. `onMany` as in sys::listFiles.
sys::NameTable fill(const sys::Path& folder, std::string_view mask,
                    const std::function<void()>& onMany = {});

// The selected file path: the folder and the selected name joined by one "/"; empty when
// nothing is selected.
inline sys::Path selectedFilePath(const sys::Path& folder, std::optional<std::string_view> name) {
    return core::selectedFilePath(folder, name, core::PathStyle::Posix);
}

}  // namespace filelist
