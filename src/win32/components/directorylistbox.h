// SPDX-License-Identifier: MIT
// The folder list: the path from the drive (or share) root down to the current folder, then
// its subfolders. Activating an entry enters that folder and re-points the linked file list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "control.h"
#include "core/folderentries.h"
#include "core/prefixsearch.h"
#include "drives.h"
#include "path.h"

class TDriveComboBox;
class TFileListBox;

class TDirectoryListBox : public TControl {
  public:
    // Starts at the process's current folder; the entries are built when its window is created.
    explicit TDirectoryListBox(TComponent* Owner);

    const sys::Path& Directory() const { return directory_; }
    // Enters a folder (Set folder): raises when it cannot be entered, and then keeps its
    // folder, entries and file list.
    void SetDirectory(const sys::Path& folder);
    // Enters a drive's current folder, or for none rebuilds on the same folder (from the drive
    // selector). Raises when the drive cannot be entered.
    void ChangeDrive(std::optional<char> letter);
    // Enters the folder of the highlighted entry.
    void Activate();

    using Entries = core::FolderEntries<std::vector<std::string>>;
    const Entries& Items() const { return entries_; }
    // The texts as drawn: in lower case on a volume that does not preserve case.
    const std::vector<std::string>& Texts() const { return texts_; }
    void SetDriveCombo(TDriveComboBox* combo) { driveCombo_ = combo; }

    void Loaded() override;
    void CreateWnd(int id) override;
    void Notified(unsigned code) override;
    void DrawItem(const void* data) override;
    void MeasureItem(void* data) override;
    void FontChanged() override;
    bool Message(unsigned message, unsigned long long wParam, long long lParam,
                 long long& result) override;

  private:
    int rowHeight() const;
    void rebuild();

    sys::Path directory_;
    Entries entries_{"C:\\", core::PathStyle::Windows, {}};
    std::vector<std::string> texts_;
    sys::CaseFlags caseFlags_;
    bool changing_ = false;
    TFileListBox* fileList_ = nullptr;
    TDriveComboBox* driveCombo_ = nullptr;
    core::PrefixSearch search_;
};
