// SPDX-License-Identifier: MIT
#include "directorylistbox.h"

#include <algorithm>

#include "core/names.h"
#include "filelistbox.h"
#include "folders.h"
#include "form.h"
#include "glyphs.h"
#include "systemfs.h"
#include "text.h"
#include "win.h"

// Keeps a native owner-drawn list box in step with a folder engine. Input goes from the window
// into engine_, and changes come back through OnChange, which rebuilds texts_ and the rows.
// Painting then reads texts_ and the engine's entries by the same row number. The form calls
// Loaded before CreateWnd, so the file list is linked by the time engine_.Create() runs.
TDirectoryListBox::TDirectoryListBox(TComponent* Owner)
    : TControl(Owner), engine_(sys::fileSystem()) {
    engine_.OnChange = [this] { showEntries(); };
}

void TDirectoryListBox::Loaded() {
    TFileListBox* files = Form()->Linked<TFileListBox>(*this, "FileList");
    engine_.SetFileList(files ? &files->Engine() : nullptr);
}

void TDirectoryListBox::CreateWnd(int id) {
    CreateControl(
        L"LISTBOX",
        LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL,
        WS_EX_CLIENTEDGE, id);
    engine_.Create();
}

int TDirectoryListBox::rowHeight() const {
    return std::max(FontCellHeight(), glyphs::kFolderHeight + 1);
}

void TDirectoryListBox::MeasureItem(void* data) {
    static_cast<MEASUREITEMSTRUCT*>(data)->itemHeight = static_cast<UINT>(rowHeight());
}

void TDirectoryListBox::FontChanged() {
    // In a fixed owner-drawn list index 0 sets the height of all rows; WM_MEASUREITEM comes only
    // at creation and would miss a later font.
    SendMessageW(handle_, LB_SETITEMHEIGHT, 0, rowHeight());
}

// The engine's entries, the current one highlighted.
void TDirectoryListBox::showEntries() {
    texts_.clear();
    for (std::size_t i = 0; i < engine_.Items().size(); ++i)
        texts_.push_back(core::displayName(engine_.DrawnText(i)));
    if (!handle_)
        return;
    SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle_, LB_RESETCONTENT, 0, 0);
    for (const std::string& text : texts_)
        SendMessageW(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sys::widen(text).c_str()));
    // LB_SETCURSEL sends no LBN_SELCHANGE, so this does not loop back through Notified; an index
    // of -1 clears the highlight.
    SendMessageW(handle_, LB_SETCURSEL, static_cast<WPARAM>(engine_.ItemIndex()), 0);
    SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle_, nullptr, TRUE);
}

void TDirectoryListBox::followSelection() {
    engine_.SetItemIndex(static_cast<int>(SendMessageW(handle_, LB_GETCURSEL, 0, 0)));
}

void TDirectoryListBox::Activate() {
    // The typed search in Message moves the highlight without a notification, so the selection is
    // read again before the engine acts on it.
    followSelection();
    engine_.Activate();
}

void TDirectoryListBox::Notified(unsigned code) {
    if (code == LBN_SELCHANGE)
        followSelection();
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
        const core::SearchResult found = engine_.Type(*typed, GetMessageTime());
        if (found.select)
            SendMessageW(handle_, LB_SETCURSEL, *found.select, 0);
        result = 0;
        // Taken even when nothing matches, so the list box's own keyboard search never runs beside
        // the engine's.
        return true;
    }
    return false;
}

void TDirectoryListBox::DrawItem(const void* data) {
    const auto* draw = static_cast<const DRAWITEMSTRUCT*>(data);
    const UINT item = draw->itemID;
    const Entries& entries = engine_.Items();
    // An empty list box with the focus asks for item -1, which has no text.
    if (item == static_cast<UINT>(-1) || item >= texts_.size())
        return;
    // An indent of 3 puts the picture 2 + 4 * 3 = 14 pixels from the row's left edge.
    const int x = draw->rcItem.left + 2 + 4 * entries.indent(item);
    DrawGlyphRow(
        data, &texts_[item], x, glyphs::kFolderHeight, x + glyphs::kFolderWidth + 4,
        [&](void* dc, int gx, int gy) { glyphs::drawFolder(dc, entries.role(item), gx, gy); });
}
