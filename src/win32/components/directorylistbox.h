// SPDX-License-Identifier: MIT
// The folder list: draws the engine's folder list (core::FolderList), the path from the drive
// (or share) root down to the current folder, then its subfolders, and passes the user's input
// on. Activating an entry enters that folder and re-points the linked file list.
#pragma once

#include <string>
#include <vector>

#include "control.h"
#include "core/browsing.h"
#include "path.h"

class TFileListBox;

class TDirectoryListBox : public TControl {
  public:
    // Starts at the process's current folder; the entries are built when its window is created.
    explicit TDirectoryListBox(TComponent* Owner);

    const sys::Path& Directory() const { return engine_.Directory(); }
    // Enters a folder (Set folder): raises when it cannot be entered, and then keeps its
    // folder, entries and file list.
    void SetDirectory(const sys::Path& folder) { engine_.SetDirectory(folder); }
    // Enters the folder of the highlighted entry.
    void Activate();

    using Entries = core::FolderList::Entries;
    const Entries& Items() const { return engine_.Items(); }
    // The texts as drawn: by the core's rule for names, in lower case on a volume that does not
    // preserve case.
    const std::vector<std::string>& Texts() const { return texts_; }
    core::FolderList& Engine() { return engine_; }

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
    void showEntries();
    void followSelection();

    core::FolderList engine_;
    std::vector<std::string> texts_;
};
