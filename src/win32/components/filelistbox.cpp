// SPDX-License-Identifier: MIT
#include "filelistbox.h"

#include "core/names.h"
#include "folders.h"
#include "systemfs.h"
#include "text.h"
#include "win.h"

TFileListBox::TFileListBox(TComponent* Owner) : TControl(Owner), engine_(sys::fileSystem()) {
    engine_.OnChange = [this] { showEntries(); };
}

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
    engine_.Create();
    showEntries();  // filled by the folder list before this window existed
}

void TFileListBox::FontChanged() {
    // Rows follow the font: its cell height (the stored ItemHeight is that at the designed font).
    SendMessageW(handle_, LB_SETITEMHEIGHT, 0, FontCellHeight());
}

// The engine's entries, drawn by the core's rule for names, with nothing selected.
void TFileListBox::showEntries() {
    if (!handle_)
        return;
    const core::NameTable& names = engine_.Items();
    SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle_, LB_RESETCONTENT, 0, 0);
    SendMessageW(handle_, LB_INITSTORAGE, names.size(), 0);
    for (std::size_t i = 0; i < names.size(); ++i)
        SendMessageW(handle_, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(sys::widen(core::displayName(names[i])).c_str()));
    SendMessageW(handle_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle_, nullptr, TRUE);
}

void TFileListBox::followSelection() const {
    engine_.SetItemIndex(handle_ ? static_cast<int>(SendMessageW(handle_, LB_GETCURSEL, 0, 0))
                                 : -1);
}

std::vector<std::string> TFileListBox::Items() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < engine_.Items().size(); ++i) out.emplace_back(engine_.Items()[i]);
    return out;
}

sys::Path TFileListBox::FileName() const {
    followSelection();
    return engine_.FileName();
}

bool TFileListBox::Open(sys::WindowHandle owner) {
    followSelection();
    return engine_.Open(owner);
}

void TFileListBox::Notified(unsigned code) {
    if (code == LBN_SELCHANGE)
        followSelection();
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
    const core::SearchResult found = engine_.Type(*typed, GetMessageTime());
    if (found.select)
        SendMessageW(handle_, LB_SETCURSEL, *found.select, 0);
    result = 0;
    return found.consumed;
}
