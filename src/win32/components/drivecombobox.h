// SPDX-License-Identifier: MIT
// The drive selector: draws the engine's drive selector (core::DriveSelector), one entry per
// drive, built when its window is created, and passes the user's input on. Choosing a drive
// makes the linked folder list enter it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "control.h"
#include "core/browsing.h"

class TDriveComboBox : public TControl {
  public:
    explicit TDriveComboBox(TComponent* Owner);
    ~TDriveComboBox() override;

    // The selected drive letter in lower case, or none.
    std::optional<char> Drive() const;
    // Selects the drive's entry (none: no entry) and has the folder list enter it. Raises when
    // it cannot be entered; the selector then shows that drive, and choosing it again tries
    // again.
    void SetDrive(std::optional<char> letter);
    // The entries as drawn.
    const std::vector<std::string>& Texts() const { return texts_; }
    core::DriveSelector& Engine() { return engine_; }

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
    void pick();
    void showDrive();
    void fillEntries();

    core::DriveSelector engine_;
    long long droppedAt_ = -1;  // the selection when the list was opened
    std::vector<std::string> texts_;
};
