// SPDX-License-Identifier: MIT
// The folder list: draws the engine's folder list (core::FolderList), the path from "/" to the
// current folder and the current folder's subfolders, and passes the user's input on.
// Activating an entry enters its folder, re-points the linked file list, and switches the drive
// selector when the folder lies on another drive.
#pragma once

#include "core/browsing.h"
#include "listbox.h"
#include "path.h"

class TDriveComboBox;
class TFileListBox;
class DirEntriesModel;

class TDirectoryListBox : public TCustomListBox {
    Q_OBJECT
  public:
    // Starts at the process's current folder; the entries are built when its window is created.
    explicit TDirectoryListBox(QWidget* parent = nullptr);
    ~TDirectoryListBox() override;

    const sys::Path& Directory() const { return engine_.Directory(); }
    // Enters a folder (nothing when it is the current one). Raises when it cannot be entered;
    // the folder, the entries and the file list then stay as they were.
    void SetDirectory(const sys::Path& folder) { engine_.SetDirectory(folder); }
    // Enters the folder of the highlighted entry.
    void Activate() { engine_.Activate(); }

    const core::FolderList::Entries& Entries() const { return engine_.Items(); }
    TFileListBox* FileList() const { return fileList_; }
    core::FolderList& Engine() { return engine_; }

    void Loaded(TForm& form) override;
    void CreateWnd() override;

  protected:
    core::SearchResult typed(char32_t ch, std::int64_t ms) override { return engine_.Type(ch, ms); }
    void selected(int index) override { engine_.SetItemIndex(index); }
    int rowHeightFor(const QFontMetrics& fm) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void showEntries();

    core::FolderList engine_;
    DirEntriesModel* model_;
    TFileListBox* fileList_ = nullptr;
};
