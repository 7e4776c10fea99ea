// SPDX-License-Identifier: MIT
// The push button.
#pragma once

#include "control.h"

class TButton : public TControl {
  public:
    explicit TButton(TComponent* Owner);

    // Names the one event that SetEvent accepts; the two must change together.
    bool HasEvent(const std::string& event) const override { return event == "OnClick"; }
    void SetEvent(const std::string& event, TNotifyEvent handler) override;
    void CreateWnd(int id) override;
    void Notified(unsigned code) override;
    bool Message(unsigned message, unsigned long long wParam, long long lParam,
                 long long& result) override;
    bool ArrowsMoveFocus() const override { return true; }

    // Presses the button: its OnClick runs.
    void Click();

  private:
    // Empty until SetEvent binds a handler. Click tests it first, since calling an empty
    // std::function throws.
    TNotifyEvent onClick_;
};
