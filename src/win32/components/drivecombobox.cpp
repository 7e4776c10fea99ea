// SPDX-License-Identifier: MIT
#include "drivecombobox.h"

#include <algorithm>
#include <stdexcept>

#include "collation.h"
#include "directorylistbox.h"
#include "folders.h"
#include "form.h"
#include "glyphs.h"
#include "textrules.h"
#include "win.h"

TDriveComboBox::TDriveComboBox(TComponent* Owner) : TControl(Owner), search_(sys::textRules()) {}

void TDriveComboBox::Loaded() {
    if (const std::string* name = Property("DirList")) {
        dirList_ = dynamic_cast<TDirectoryListBox*>(Owner()->FindComponent(*name));
        if (!dirList_)
            throw std::runtime_error(Name() + ": no folder list " + *name);
        dirList_->SetDriveCombo(this);
    }
}

void TDriveComboBox::CreateWnd(int id) {
    const int height = Height();
    SetBounds(Left(), Top(), Width(), height + 8 * 16);  // the drop-down shows eight rows
    CreateControl(L"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL,
                  0, id);
    drives_ = sys::readDrives();
    for (const sys::Drive& d : drives_) {
        texts_.push_back(sys::driveText(d));
        SendMessageW(handle_, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(sys::widen(texts_.back()).c_str()));
    }
    const sys::Path folder = sys::currentFolder();
    std::optional<char> start;
    if (folder.size() >= 2 && folder[1] == ':')
        start = folder[0];
    SetDrive(start);
}

int TDriveComboBox::rowHeight() const {
    return std::max(FontCellHeight(), glyphs::kDriveHeight);
}

void TDriveComboBox::MeasureItem(void* data) {
    static_cast<MEASUREITEMSTRUCT*>(data)->itemHeight = static_cast<UINT>(rowHeight());
}

void TDriveComboBox::FontChanged() {
    // The selection field and the rows; the window keeps room for eight rows when dropped.
    const int height = rowHeight();
    SendMessageW(handle_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    SendMessageW(handle_, CB_SETITEMHEIGHT, 0, height);
    SetBounds(Left(), Top(), Width(), Height() + 8 * height);
}

void TDriveComboBox::SetDrive(std::optional<char> letter) {
    if (letter)
        letter = static_cast<char>(sys::lowerChar(static_cast<unsigned char>(*letter)));
    drive_ = letter;
    LRESULT index = -1;
    if (letter)
        for (std::size_t i = 0; i < texts_.size(); ++i)
            if (texts_[i].size() >= 2 && texts_[i][1] == ':' &&
                sys::lowerChar(static_cast<unsigned char>(texts_[i][0])) ==
                    static_cast<unsigned char>(*letter)) {
                index = static_cast<LRESULT>(i);
                break;
            }
    if (handle_)
        SendMessageW(handle_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (dirList_)
        dirList_->ChangeDrive(letter);
}

void TDriveComboBox::pick() {
    const LRESULT i = SendMessageW(handle_, CB_GETCURSEL, 0, 0);
    if (i < 0 || static_cast<std::size_t>(i) >= texts_.size() ||
        texts_[static_cast<std::size_t>(i)].empty())
        return;
    SetDrive(texts_[static_cast<std::size_t>(i)][0]);
}

void TDriveComboBox::Notified(unsigned code) {
    switch (code) {
        case CBN_SELCHANGE:
            pick();
            break;
        case CBN_DROPDOWN:
            droppedAt_ = SendMessageW(handle_, CB_GETCURSEL, 0, 0);
            break;
        case CBN_SELENDOK:
            // The entry chosen in the open list is the one it opened on: no change of selection
            // was reported, but choosing a drive that failed again tries again.
            if (SendMessageW(handle_, CB_GETCURSEL, 0, 0) == droppedAt_)
                pick();
            break;
        default:
            break;
    }
}

bool TDriveComboBox::Message(unsigned message, unsigned long long wParam, long long /*lParam*/,
                             long long& result) {
    if (message != WM_CHAR)
        return false;
    const std::optional<char32_t> typed = TypedCharacter(wParam);
    if (!typed) {
        result = 0;
        return true;  // half of a pair
    }
    const core::SearchResult found =
        search_.typeInDropDown(*typed, GetMessageTime(), core::SearchEntries::of(texts_));
    if (!found.consumed)
        return false;  // the system drop-down's own keyboard selection, a pick again
    result = 0;
    if (found.select &&
        SendMessageW(handle_, CB_GETCURSEL, 0, 0) != static_cast<LRESULT>(*found.select)) {
        SendMessageW(handle_, CB_SETCURSEL, *found.select, 0);
        pick();
    }
    return true;
}

void TDriveComboBox::DrawItem(const void* data) {
    // The selection field without a drive is painted empty.
    const auto* draw = static_cast<const DRAWITEMSTRUCT*>(data);
    const UINT item = draw->itemID;
    const bool entry = item != static_cast<UINT>(-1) && item < texts_.size();
    const int left = draw->rcItem.left;
    DrawGlyphRow(data, entry ? &texts_[item] : nullptr, left + 2, glyphs::kDriveHeight,
                 left + glyphs::kDriveWidth + 6, [&](void* dc, int gx, int gy) {
                     glyphs::drawDrive(dc, drives_[item].type, gx, gy);
                 });
}
