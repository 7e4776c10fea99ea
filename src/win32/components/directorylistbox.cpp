// SPDX-License-Identifier: MIT
#include "directorylistbox.h"

#include <algorithm>
#include <stdexcept>

#include "collation.h"
#include "core/paths.h"
#include "drivecombobox.h"
#include "filelistbox.h"
#include "folders.h"
#include "form.h"
#include "glyphs.h"
#include "text.h"
#include "textrules.h"
#include "win.h"

namespace {

// Puts the process's current folder back when it goes out of scope.
class KeepCurrentFolder {
  public:
    KeepCurrentFolder() : saved_(sys::currentFolder()) {}
    ~KeepCurrentFolder() {
        try {
            sys::setCurrentFolder(saved_);
        } catch (const std::exception&) {  // the folder went away meanwhile: nothing to go back to
        }
    }
    KeepCurrentFolder(const KeepCurrentFolder&) = delete;
    KeepCurrentFolder& operator=(const KeepCurrentFolder&) = delete;

  private:
    sys::Path saved_;
};

bool isFile(const sys::Path& path) {
    const DWORD a = GetFileAttributesW(sys::widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Enters in turn the drive's current folder (or the share root), the parent folder and, when it
// is not a file, the path itself; raises when one of them cannot be entered. The process's
// current folder is put back afterwards. Returns the drive letter, none for a network path.
std::optional<char> splitPath(const sys::Path& path) {
    const KeepCurrentFolder keep;
    const std::string drive(core::drivePart(path, core::PathStyle::Windows));
    if (!drive.empty())
        sys::setCurrentFolder(drive.size() == 2 ? drive : drive + "\\");
    const std::size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos && slash > drive.size())
        sys::setCurrentFolder(path.substr(0, slash));
    if (!isFile(path))
        sys::setCurrentFolder(path);
    if (drive.size() == 2)
        return drive[0];
    return std::nullopt;
}

// Of neighbouring names that are equal without regard to case, keeps the first (the names come
// sorted without regard to case, so twins are neighbours).
std::vector<std::string> withoutCaseTwins(std::vector<std::string> names) {
    std::vector<std::string> kept;
    kept.reserve(names.size());
    for (std::string& name : names)
        if (kept.empty() || !core::sameFolder(kept.back(), name, false, sys::textRules()))
            kept.push_back(std::move(name));
    return kept;
}

// Sets a flag for the life of the object.
class Mark {
  public:
    explicit Mark(bool& flag) : flag_(flag) { flag_ = true; }
    ~Mark() { flag_ = false; }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

  private:
    bool& flag_;
};

}  // namespace

TDirectoryListBox::TDirectoryListBox(TComponent* Owner)
    : TControl(Owner), directory_(sys::currentFolder()), search_(sys::textRules()) {}

void TDirectoryListBox::Loaded() {
    if (const std::string* name = Property("FileList")) {
        fileList_ = dynamic_cast<TFileListBox*>(Owner()->FindComponent(*name));
        if (!fileList_)
            throw std::runtime_error(Name() + ": no file list " + *name);
    }
}

void TDirectoryListBox::CreateWnd(int id) {
    CreateControl(
        L"LISTBOX",
        LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL,
        WS_EX_CLIENTEDGE, id);
    rebuild();
}

int TDirectoryListBox::rowHeight() const {
    return std::max(FontCellHeight(), glyphs::kFolderHeight + 1);
}

void TDirectoryListBox::MeasureItem(void* data) {
    static_cast<MEASUREITEMSTRUCT*>(data)->itemHeight = static_cast<UINT>(rowHeight());
}

void TDirectoryListBox::FontChanged() {
    SendMessageW(handle_, LB_SETITEMHEIGHT, 0, rowHeight());
}

void TDirectoryListBox::rebuild() {
    caseFlags_ = sys::caseFlagsOf(directory_);
    std::vector<std::string> subfolders = sys::listFolders(directory_);
    sys::sortNames(subfolders);
    // A case-sensitive folder may hold case twins: both are listed.
    if (!caseFlags_.caseSensitive)
        subfolders = withoutCaseTwins(std::move(subfolders));
    entries_ = Entries(directory_, core::PathStyle::Windows, std::move(subfolders));
    texts_.clear();
    const bool asStored = caseFlags_.preservesCase || caseFlags_.caseSensitive;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        texts_.push_back(asStored ? std::string(entries_.text(i))
                                  : sys::lowerText(entries_.text(i)));
    if (!handle_)
        return;
    SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle_, LB_RESETCONTENT, 0, 0);
    for (const std::string& text : texts_)
        SendMessageW(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sys::widen(text).c_str()));
    SendMessageW(handle_, LB_SETCURSEL, entries_.currentIndex(), 0);
    SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle_, nullptr, TRUE);
}

void TDirectoryListBox::ChangeDrive(std::optional<char> letter) {
    if (letter && !directory_.empty() &&
        sys::lowerChar(static_cast<unsigned char>(directory_[0])) ==
            sys::lowerChar(static_cast<unsigned char>(*letter)))
        return;
    if (letter) {
        sys::setCurrentFolder(std::string{*letter, ':'});
        directory_ = sys::currentFolder();
    }
    if (!changing_) {
        rebuild();
        if (fileList_)
            fileList_->SetDirectory(directory_);
    }
}

void TDirectoryListBox::SetDirectory(const sys::Path& folder) {
    if (folder.empty() ||
        core::sameFolder(folder, directory_, caseFlags_.caseSensitive, sys::textRules()))
        return;
    const std::optional<char> letter = splitPath(folder);
    if (directory_.empty() || !letter || directory_[0] != *letter) {
        const Mark mark(changing_);
        if (driveCombo_)
            driveCombo_->SetDrive(letter);
    }
    if (sys::folderExists(directory_))
        sys::setCurrentFolder(directory_);
    sys::setCurrentFolder(folder);
    directory_ = sys::currentFolder();
    rebuild();
    if (fileList_)
        fileList_->SetDirectory(directory_);
}

void TDirectoryListBox::Activate() {
    const LRESULT i = SendMessageW(handle_, LB_GETCURSEL, 0, 0);
    if (i < 0 || static_cast<std::size_t>(i) >= entries_.size())
        return;
    SetDirectory(entries_.pathOf(static_cast<std::size_t>(i)));
}

void TDirectoryListBox::Notified(unsigned code) {
    if (code == LBN_DBLCLK)
        Activate();
}

bool TDirectoryListBox::Message(unsigned message, unsigned long long wParam, long long /*lParam*/,
                                long long& result) {
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        Activate();
        result = 0;
        return true;
    }
    if (message == WM_CHAR) {
        const std::optional<char32_t> typed = TypedCharacter(wParam);
        result = 0;
        if (!typed)
            return true;  // half of a pair
        const core::SearchResult found =
            search_.typeInList(*typed, GetMessageTime(), core::SearchEntries::of(texts_));
        if (found.select)
            SendMessageW(handle_, LB_SETCURSEL, *found.select, 0);
        result = 0;
        return true;
    }
    return false;
}

void TDirectoryListBox::DrawItem(const void* data) {
    const auto* draw = static_cast<const DRAWITEMSTRUCT*>(data);
    const UINT item = draw->itemID;
    if (item == static_cast<UINT>(-1) || item >= texts_.size())
        return;
    const int x = draw->rcItem.left + 2 + 4 * entries_.indent(item);
    DrawGlyphRow(
        data, &texts_[item], x, glyphs::kFolderHeight, x + glyphs::kFolderWidth + 4,
        [&](void* dc, int gx, int gy) { glyphs::drawFolder(dc, entries_.role(item), gx, gy); });
}
