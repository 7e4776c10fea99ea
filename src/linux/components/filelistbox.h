// SPDX-License-Identifier: MIT
// The list of the ordinary files of one folder. Whenever it changes folder the process's
// current folder changes with it, so the two are always the same.
#pragma once

#include <optional>

#include "listbox.h"
#include "namelistmodel.h"
#include "path.h"

class TFileListBox : public TCustomListBox {
    Q_OBJECT
  public:
    // Starts at the process's current folder; the list is filled when its window is created.
    explicit TFileListBox(QWidget* parent = nullptr);

    const sys::Path& Directory() const { return directory_; }
    // Changes to another folder and lists it; raises when the folder cannot be entered, and
    // then keeps its folder and entries.
    void SetDirectory(const sys::Path& folder);
    // Lists the folder afresh.
    void Update();
    // Shows a folder the process has just entered, with its files in order as one read gave
    // them: the folder list reads once for both lists. Nothing when it shows that folder.
    void ShowFolder(const sys::Path& folder, sys::NameTable files);

    // The selected file path: empty when nothing is selected.
    sys::Path FileName() const;

    std::size_t Count() const { return model_->names().size(); }
    std::string_view Item(std::size_t i) const { return model_->names()[i]; }
    // The pattern(s) of the files listed ("*.*": every ordinary file).
    const std::string& Mask() const { return mask_; }

    void CreateWnd() override;

    TNotifyEvent OnDblClick;
    EventRef Event(std::string_view name) override;

  protected:
    std::size_t entryCount() const override { return Count(); }
    std::string_view entryText(std::size_t i) const override { return Item(i); }
    core::SearchEntries searchEntries() const override { return model_->searchEntries(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    NameListModel* model_;
    sys::Path directory_;
    std::string mask_ = "*.*";
    bool created_ = false;
    bool filled_ = false;
};
