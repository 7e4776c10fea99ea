// SPDX-License-Identifier: MIT
// The list of the ordinary files of one folder. Whenever it changes folder the process's
// current folder changes with it, so the two are always the same.
#pragma once

#include <string>
#include <vector>

#include "control.h"
#include "core/prefixsearch.h"
#include "path.h"

class TFileListBox : public TControl {
  public:
    // Starts at the process's current folder; the list is filled when its window is created.
    explicit TFileListBox(TComponent* Owner);

    const sys::Path& Directory() const { return directory_; }
    // Changes to another folder and lists it; raises when the folder cannot be entered, and
    // then keeps its folder and entries.
    void SetDirectory(const sys::Path& folder);
    // Lists the folder afresh.
    void Update();

    // The selected file path: empty when nothing is selected.
    sys::Path FileName() const;
    const std::vector<std::string>& Items() const { return names_; }
    const std::string& Mask() const { return mask_; }

    void SetEvent(const std::string& event, TNotifyEvent handler) override;
    void CreateWnd(int id) override;
    void Notified(unsigned code) override;
    void FontChanged() override;
    bool Message(unsigned message, unsigned long long wParam, long long lParam,
                 long long& result) override;

  private:
    sys::Path directory_;
    std::string mask_ = "*.*";
    std::vector<std::string> names_;
    core::PrefixSearch search_;
    TNotifyEvent onDblClick_;
};
