// SPDX-License-Identifier: MIT
#include "filelistbox.h"

#include "collation.h"
#include "core/paths.h"
#include "folders.h"
#include "textrules.h"
#include "win.h"

namespace {

// The pointer as it was before a long fill, put back when the fill ends in any way.
class SavedCursor {
  public:
    SavedCursor() : saved_(GetCursor()) {}
    ~SavedCursor() { SetCursor(saved_); }
    SavedCursor(const SavedCursor&) = delete;
    SavedCursor& operator=(const SavedCursor&) = delete;

  private:
    HCURSOR saved_;
};

}  // namespace

TFileListBox::TFileListBox(TComponent* Owner)
    : TControl(Owner), directory_(sys::currentFolder()), search_(sys::textRules()) {}

void TFileListBox::SetEvent(const std::string& event, TNotifyEvent handler) {
    if (event != "OnDblClick") {
        TControl::SetEvent(event, std::move(handler));  // raises: no such event
        return;
    }
    onDblClick_ = std::move(handler);
}

void TFileListBox::CreateWnd(int id) {
    CreateControl(L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, WS_EX_CLIENTEDGE, id);
    FontChanged();
    Update();
}

void TFileListBox::FontChanged() {
    // Rows follow the font: its cell height (the stored ItemHeight is that at the designed font).
    SendMessageW(handle_, LB_SETITEMHEIGHT, 0, FontCellHeight());
}

void TFileListBox::SetDirectory(const sys::Path& folder) {
    if (core::sameFolder(folder, directory_, false, sys::textRules()))
        return;
    if (sys::folderExists(directory_))
        sys::setCurrentFolder(directory_);
    sys::setCurrentFolder(folder);
    directory_ = sys::currentFolder();
    Update();
}

void TFileListBox::Update() {
    if (!handle_)
        return;
    const SavedCursor cursor;
    sys::setCurrentFolder(directory_);
    SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle_, LB_RESETCONTENT, 0, 0);
    names_.clear();
    std::vector<std::string> names =
        sys::listFiles(directory_, mask_, [] { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); });
    sys::sortNames(names);
    SendMessageW(handle_, LB_INITSTORAGE, names.size(), 0);
    for (const std::string& name : names)
        SendMessageW(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sys::widen(name).c_str()));
    names_ = std::move(names);
    SendMessageW(handle_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle_, nullptr, TRUE);
}

sys::Path TFileListBox::FileName() const {
    if (!handle_)
        return {};
    const LRESULT i = SendMessageW(handle_, LB_GETCURSEL, 0, 0);
    std::optional<std::string_view> name;
    if (i >= 0 && static_cast<std::size_t>(i) < names_.size())
        name = names_[static_cast<std::size_t>(i)];
    return core::selectedFilePath(directory_, name, core::PathStyle::Windows);
}

void TFileListBox::Notified(unsigned code) {
    if (code == LBN_DBLCLK && onDblClick_)
        onDblClick_(this);
}

bool TFileListBox::Message(unsigned message, unsigned long long wParam, long long /*lParam*/,
                           long long& result) {
    if (message != WM_CHAR)
        return false;
    const std::optional<char32_t> typed = TypedCharacter(wParam);
    if (!typed) {
        result = 0;
        return true;  // half of a pair
    }
    const core::SearchResult found =
        search_.typeInList(*typed, GetMessageTime(), core::SearchEntries::of(names_));
    if (found.select)
        SendMessageW(handle_, LB_SETCURSEL, *found.select, 0);
    result = 0;
    return found.consumed;
}
