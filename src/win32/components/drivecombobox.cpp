// SPDX-License-Identifier: MIT
#include "drivecombobox.h"

#include <algorithm>

#include "application.h"
#include "core/names.h"
#include "directorylistbox.h"
#include "folders.h"
#include "form.h"
#include "glyphs.h"
#include "systemfs.h"
#include "text.h"
#include "win.h"

TDriveComboBox::TDriveComboBox(TComponent* Owner) : TControl(Owner), engine_(sys::fileSystem()) {
    engine_.OnChange = [this] { showDrive(); };
}

void TDriveComboBox::Loaded() {
    TDirectoryListBox* folders = Form()->Linked<TDirectoryListBox>(*this, "DirList");
    engine_.SetDirList(folders ? &folders->Engine() : nullptr);
}

void TDriveComboBox::CreateWnd(int id) {
    // At the height of its selection field, with no room below it: the themed common controls'
    // open list shows its entries (up to 30) whatever that room, and a list of no height is never
    // cut to whole rows. Each cut would resize it again as the combo box takes its font, and
    // under Wine the list is a window of the X server's.
    CreateControl(L"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL,
                  0, id);
    // The window shows at once with the drive letters; each drive's facts fill its entry as
    // they come.
    sys::volumeFactsLater([this](std::vector<core::Volume> volumes) {
        engine_.UpdateVolumes(std::move(volumes));
        fillEntries();
    });
    engine_.Create();
    fillEntries();
}

TDriveComboBox::~TDriveComboBox() {
    sys::volumeFactsLater({});
}

void TDriveComboBox::fillEntries() {
    std::vector<std::string> texts;
    for (const core::Volume& v : engine_.Volumes()) texts.push_back(core::displayName(v.text));
    if (texts != texts_) {
        texts_ = std::move(texts);
        SendMessageW(handle_, CB_RESETCONTENT, 0, 0);
        for (const std::string& text : texts_)
            SendMessageW(handle_, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(sys::widen(text).c_str()));
    }
    showDrive();
}

int TDriveComboBox::rowHeight() const {
    return std::max(FontCellHeight(), glyphs::kDriveHeight);
}

void TDriveComboBox::MeasureItem(void* data) {
    static_cast<MEASUREITEMSTRUCT*>(data)->itemHeight = static_cast<UINT>(rowHeight());
}

void TDriveComboBox::FontChanged() {
    // The selection field and the rows.
    const int height = rowHeight();
    SendMessageW(handle_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    SendMessageW(handle_, CB_SETITEMHEIGHT, 0, height);
}

std::optional<char> TDriveComboBox::Drive() const {
    const auto i = engine_.Drive();
    if (!i)
        return std::nullopt;
    return core::foldAscii(engine_.Volumes()[*i].root[0]);
}

// The engine's selection, once the entries are there.
void TDriveComboBox::showDrive() {
    if (!handle_ || texts_.size() != engine_.Volumes().size())
        return;
    const auto i = engine_.Drive();
    SendMessageW(handle_, CB_SETCURSEL, i ? static_cast<WPARAM>(*i) : static_cast<WPARAM>(-1), 0);
}

void TDriveComboBox::SetDrive(std::optional<char> letter) {
    std::optional<std::size_t> index;
    if (letter)
        index = engine_.volumeOf(std::string{*letter, ':', '\\'});
    engine_.SetDrive(index);
}

void TDriveComboBox::pick() {
    const LRESULT i = SendMessageW(handle_, CB_GETCURSEL, 0, 0);
    if (i >= 0 && static_cast<std::size_t>(i) < engine_.Volumes().size())
        engine_.SetDrive(static_cast<std::size_t>(i));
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
    // A pick that fails has found its entry, and a found entry consumes the character.
    bool consumed = true;
    guarded([&] { consumed = engine_.Type(*typed, GetMessageTime()).consumed; });
    if (!consumed)
        return false;  // the system drop-down's own keyboard selection, a pick again
    result = 0;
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
                     glyphs::drawDrive(dc, engine_.Volumes()[item].kind, gx, gy);
                 });
}
