// SPDX-License-Identifier: MIT
// The folder list: the path from "/" to the current folder and the current folder's
// subfolders. Activating an entry enters its folder, re-points the linked file list, and
// switches the drive selector when the folder lies on another drive.
#pragma once

#include <memory>

#include "dirtree.h"
#include "drives.h"
#include "folders.h"
#include "listbox.h"

class TDriveComboBox;
class TFileListBox;
class DirEntriesModel;
class BusyCursor;

class TDirectoryListBox : public TCustomListBox {
    Q_OBJECT
  public:
    // Starts at the process's current folder; the entries are built when its window is created.
    explicit TDirectoryListBox(QWidget* parent = nullptr);
    ~TDirectoryListBox() override;

    const sys::Path& Directory() const { return directory_; }
    // Enters a folder (nothing when it is the current one). Raises when it cannot be entered;
    // the folder, the entries and the file list then stay as they were.
    void SetDirectory(const sys::Path& folder);
    // Enters a drive's folder, from the drive selector. Raises when it cannot be entered.
    void ChangeDrive(const sys::Path& mountPoint);
    // Enters the folder of the highlighted entry.
    void Activate();

    const dirtree::Entries& Entries() const { return *entries_; }
    TFileListBox* FileList() const { return fileList_; }
    void SetDriveCombo(TDriveComboBox* combo) { driveCombo_ = combo; }

    void Loaded(TForm& form) override;
    void CreateWnd() override;

  protected:
    std::size_t entryCount() const override { return entries_->size(); }
    std::string_view entryText(std::size_t i) const override { return entries_->text(i); }
    int rowHeightFor(const QFontMetrics& fm) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // One read of a folder, for both lists.
    sys::FolderRead read(const sys::Path& folder, BusyCursor& busy) const;
    void show(sys::FolderRead& contents);

    DirEntriesModel* model_;
    sys::Path directory_;
    std::unique_ptr<dirtree::Entries> entries_;
    sys::CaseFlags caseFlags_;
    TFileListBox* fileList_ = nullptr;
    TDriveComboBox* driveCombo_ = nullptr;
};

// The mount point of the drive that holds a folder ("/" when no listed drive does).
sys::Path driveOfFolder(const sys::Path& folder);
