// SPDX-License-Identifier: MIT
// The list of the ordinary files of one folder: draws the engine's file list (core::FileList)
// and passes the user's input on. The list box holds no copy of the names: it knows their
// number, and each row is drawn from the engine's entry when it shows. Whenever it changes folder
// the process's current folder changes with it, so the two are always the same.
#pragma once

#include <string>
#include <vector>

#include "control.h"
#include "core/browsing.h"
#include "path.h"

class TFileListBox : public TControl {
  public:
    // Starts at the process's current folder; the list is filled when its window is created.
    explicit TFileListBox(TComponent* Owner);

    const sys::Path& Directory() const { return engine_.Directory(); }
    // Changes to another folder and lists it; raises when the folder cannot be entered, and
    // then keeps its folder and entries.
    void SetDirectory(const sys::Path& folder) { engine_.SetDirectory(folder); }
    // Lists the folder afresh.
    void Update() { engine_.Update(); }

    // The selected file path: empty when nothing is selected.
    sys::Path FileName() const;
    // Opens the selected file, owned by `owner`; false when no file is selected.
    bool Open(sys::WindowHandle owner);
    // The names listed, in list order.
    std::vector<std::string> Items() const;
    const std::string& Mask() const { return engine_.Mask(); }
    core::FileList& Engine() { return engine_; }

    bool HasEvent(const std::string& event) const override { return event == "OnDblClick"; }
    void SetEvent(const std::string& event, TNotifyEvent handler) override;
    void CreateWnd(int id) override;
    void Notified(unsigned code) override;
    void FontChanged() override;
    void DrawItem(const void* data) override;
    void MeasureItem(void* data) override;
    bool Message(unsigned message, unsigned long long wParam, long long lParam,
                 long long& result) override;

  private:
    void showEntries();
    // The text a row shows; empty past the end.
    std::wstring rowText(std::size_t row) const;
    // The list box's selection, as the user left it.
    void followSelection() const;

    mutable core::FileList engine_;
    TNotifyEvent onDblClick_;
};
