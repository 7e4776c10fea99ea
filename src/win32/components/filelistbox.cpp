// SPDX-License-Identifier: MIT
#include "filelistbox.h"

#include <algorithm>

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
    CreateControl(L"LISTBOX",
                  LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_NODATA | WS_VSCROLL,
                  WS_EX_CLIENTEDGE, id);
    // Its rows are text, which it gives on LB_GETTEXT; the style says so to other processes
    // (the system carries LB_GETTEXT's text across processes only for lists with strings). Set
    // after creation, it does not change the list box, which keeps no strings.
    SetWindowLongW(handle_, GWL_STYLE, GetWindowLongW(handle_, GWL_STYLE) | LBS_HASSTRINGS);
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
    SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle_, LB_RESETCONTENT, 0, 0);
    SendMessageW(handle_, LB_SETCOUNT, engine_.Items().size(), 0);
    SendMessageW(handle_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle_, nullptr, TRUE);
}

std::wstring TFileListBox::rowText(std::size_t row) const {
    const core::NameTable& names = engine_.Items();
    return row < names.size() ? sys::widen(core::displayName(names[row])) : std::wstring();
}

void TFileListBox::MeasureItem(void* data) {
    static_cast<MEASUREITEMSTRUCT*>(data)->itemHeight = static_cast<UINT>(FontCellHeight());
}

// A row: the name drawn plainly, two pixels from the left edge, in the system's colours.
void TFileListBox::DrawItem(const void* data) {
    const auto* draw = static_cast<const DRAWITEMSTRUCT*>(data);
    const HDC dc = draw->hDC;
    const bool selected = draw->itemState & ODS_SELECTED;
    if (draw->itemID < engine_.Items().size()) {
        const std::wstring text = rowText(draw->itemID);
        SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        ExtTextOutW(dc, draw->rcItem.left + 2, draw->rcItem.top, ETO_OPAQUE | ETO_CLIPPED,
                    &draw->rcItem, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    }
    if (draw->itemState & ODS_FOCUS)
        DrawFocusRect(dc, &draw->rcItem);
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

bool TFileListBox::Message(unsigned message, unsigned long long wParam, long long lParam,
                           long long& result) {
    if (message == LB_GETTEXTLEN || message == LB_GETTEXT) {
        if (wParam >= engine_.Items().size()) {
            result = LB_ERR;
            return true;
        }
        const std::wstring text = rowText(static_cast<std::size_t>(wParam));
        if (message == LB_GETTEXT && lParam != 0) {
            auto* out = reinterpret_cast<wchar_t*>(static_cast<LPARAM>(lParam));
            std::copy(text.begin(), text.end(), out);
            out[text.size()] = L'\0';
        }
        result = static_cast<long long>(text.size());
        return true;
    }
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
