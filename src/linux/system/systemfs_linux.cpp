// SPDX-License-Identifier: MIT
#include "systemfs.h"

#include "busycursor.h"
#include "drives.h"
#include "errors.h"
#include "folders.h"
#include "shell.h"
#include "textrules.h"

namespace sys {

namespace {

class LinuxFileSystem final : public core::FileSystem {
  public:
    core::PathStyle style() const override { return core::PathStyle::Posix; }
    const core::TextRules& rules() const override { return textRules(); }
    // The case-blind volumes (the FAT family) fold ASCII letters only.
    const core::TextRules& nameRules() const override { return core::asciiRules(); }

    std::string currentFolder() override { return sys::currentFolder(); }

    core::FolderRead enter(const std::string& folder, const core::ReadRequest& request) override {
        BusyCursor busy;
        ReadRequest r;
        r.files = request.files;
        r.folders = request.folders;
        r.mask = request.mask;
        r.onMany = [&busy] { busy.engage(); };
        return readFolder(folder, r);
    }

    // A volume taken away since the list was built leaves a plain folder behind: that is a
    // drive without its medium.
    core::FolderRead enterVolume(const core::Volume& volume, const std::string& folder,
                                 const core::ReadRequest& request) override {
        if (volume.root != "/" && !isMounted(volume.root))
            raiseError(ENOMEDIUM);
        return enter(folder, request);
    }

    std::vector<core::Volume> volumes() override {
        std::vector<core::Volume> out;
        for (const Drive& d : systemDrives()) {
            // Typed by its own names: its mount point's last component, its label.
            out.push_back(
                {d.mountPoint, d.type, driveText(d),
                 core::posixDriveSearchNames(
                     d.mountPoint, d.type == DriveType::Remote ? std::string_view() : d.name)});
        }
        return out;
    }

    void open(const core::OpenRequest& r) override {
        ShellExecute(static_cast<WindowHandle>(r.owner), r.operation, r.file, r.parameters,
                     r.directory, r.showCommand);
    }
};

}  // namespace

core::FileSystem& fileSystem() {
    static LinuxFileSystem fs;
    return fs;
}

}  // namespace sys
