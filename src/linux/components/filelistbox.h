// SPDX-License-Identifier: MIT
// The list of the ordinary files of one folder: draws the engine's file list (core::FileList)
// and passes the user's input on. Whenever it changes folder the process's current folder
// changes with it, so the two are always the same.
#pragma once

#include "core/browsing.h"
#include "listbox.h"
#include "namelistmodel.h"
#include "path.h"
#include "windowhandle.h"

class TFileListBox : public TCustomListBox {
    Q_OBJECT
  public:
    // Starts at the process's current folder; the list is filled when its window is created.
    explicit TFileListBox(QWidget* parent = nullptr);

    const sys::Path& Directory() const { return engine_.Directory(); }
    // Changes to another folder and lists it; raises when the folder cannot be entered, and
    // then keeps its folder and entries.
    void SetDirectory(const sys::Path& folder) { engine_.SetDirectory(folder); }
    // Lists the folder afresh.
    void Update() { engine_.Update(); }

    // The selected file path: empty when nothing is selected.
    sys::Path FileName() const { return engine_.FileName(); }
    // Opens the selected file, owned by `owner`; false when no file is selected.
    bool Open(sys::WindowHandle owner) { return engine_.Open(owner); }

    std::size_t Count() const { return engine_.Items().size(); }
    std::string_view Item(std::size_t i) const { return engine_.Items()[i]; }
    // The pattern(s) of the files listed ("*.*": every ordinary file).
    const std::string& Mask() const { return engine_.Mask(); }

    core::FileList& Engine() { return engine_; }

    void CreateWnd() override;

    TNotifyEvent OnDblClick;
    EventRef Event(std::string_view name) override;

  protected:
    core::SearchResult typed(char32_t ch, std::int64_t ms) override { return engine_.Type(ch, ms); }
    void selected(int index) override { engine_.SetItemIndex(index); }
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void showEntries();

    core::FileList engine_;
    NameListModel* model_;
};
