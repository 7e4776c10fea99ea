// SPDX-License-Identifier: MIT
#include "systemfs.h"

// Before windows.h, whose macros take the names it declares.
#include "shell.h"

#include <windows.h>

#include "collation.h"
#include "drives.h"
#include "errors.h"
#include "folders.h"
#include "jobs.h"
#include "textrules.h"

namespace sys {

namespace {

// The pointer as it was before a long read, put back when the read ends in any way.
class SavedCursor {
  public:
    SavedCursor() : saved_(GetCursor()) {}
    ~SavedCursor() { SetCursor(saved_); }
    SavedCursor(const SavedCursor&) = delete;
    SavedCursor& operator=(const SavedCursor&) = delete;

  private:
    HCURSOR saved_;
};

std::vector<core::Volume> asVolumes(const std::vector<Drive>& drives) {
    std::vector<core::Volume> out;
    for (const Drive& d : drives) {
        std::string text = driveText(d);
        out.push_back({std::string{d.letter, ':'}, d.type, text, {text}});  // typed as drawn
    }
    return out;
}

class WindowsFileSystem final : public core::FileSystem {
  public:
    void factsLater(std::function<void(std::vector<core::Volume>)> later) {
        pending_.reset();
        later_.reset();
        if (later)
            later_ =
                std::make_shared<std::function<void(std::vector<core::Volume>)>>(std::move(later));
    }

    core::PathStyle style() const override { return core::PathStyle::Windows; }
    const core::TextRules& rules() const override { return textRules(); }
    const core::TextRules& nameRules() const override { return textRules(); }

    std::string currentFolder() override { return sys::currentFolder(); }

    // One job in a worker reads the folder and its volume's case rules; the process enters it
    // last, once all has come (a volume that does not answer leaves it where it was). Entering
    // is the one step that can fail with an error of its own ("X:" enters the drive's current
    // folder); a listing refused afterwards lists nothing. When anything fails once the folder
    // has been entered (memory), the process goes back where it was.
    core::FolderRead enter(const std::string& folder, const core::ReadRequest& request) override {
        const SavedCursor cursor;
        const Path before = sys::currentFolder();
        FolderContents contents =
            readAndEnter(folder, request.mask, [] { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); });
        try {
            core::FolderRead read;
            read.folder = std::move(contents.folder);
            read.caseFlags = contents.caseFlags;
            if (request.files)
                read.files = std::move(contents.files);
            if (request.folders)
                read.folders = sortedTable(contents.folders);
            return read;
        } catch (...) {
            try {
                setCurrentFolder(before);
            } catch (const std::exception&) {
            }
            throw;
        }
    }

    core::FolderRead enterVolume(const core::Volume& /*volume*/, const std::string& folder,
                                 const core::ReadRequest& request) override {
        return enter(folder, request);
    }

    std::vector<core::Volume> volumes() override {
        if (!later_)
            return asVolumes(readDrives());
        const auto later = later_;
        return asVolumes(readDrives(
            [later](const std::vector<Drive>& drives) { (*later)(asVolumes(drives)); }, pending_));
    }

    void open(const core::OpenRequest& r) override {
        ShellExecute(static_cast<WindowHandle>(r.owner), r.operation, r.file, r.parameters,
                     r.directory, r.showCommand);
    }

  private:
    std::shared_ptr<std::function<void(std::vector<core::Volume>)>> later_;
    std::shared_ptr<void> pending_;  // the drives' facts still being read
};

WindowsFileSystem& windowsFileSystem() {
    static WindowsFileSystem fs;
    return fs;
}

}  // namespace

core::FileSystem& fileSystem() {
    return windowsFileSystem();
}

void startEarly() {
    std::vector<jobs::Ahead> ahead;
    try {
        ahead.push_back(readAhead(sys::currentFolder()));
    } catch (const EInOutError&) {
    }
    if (jobs::Ahead facts = factsAhead(); !facts.payload.empty())
        ahead.push_back(std::move(facts));
    jobs::startEarly(std::move(ahead));
}

void volumeFactsLater(std::function<void(std::vector<core::Volume>)> later) {
    windowsFileSystem().factsLater(std::move(later));
}

}  // namespace sys
