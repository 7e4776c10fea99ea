// SPDX-License-Identifier: MIT
#include "button.h"

#include "win.h"

TButton::TButton(TComponent* Owner) : TControl(Owner) {}

// Takes over the handler, replacing an earlier one. Other names go to the base, which throws, so
// onClick_ then stays as it was.
void TButton::SetEvent(const std::string& event, TNotifyEvent handler) {
    if (event != "OnClick") {
        TControl::SetEvent(event, std::move(handler));  // raises: no such event
        return;
    }
    onClick_ = std::move(handler);
}

void TButton::CreateWnd(int id) {
    const std::string* caption = Property("Caption");
    CreateControl(L"BUTTON", BS_PUSHBUTTON, 0, id, sys::widen(caption ? *caption : ""));
}

// Presses that the system button recognises itself arrive here as BN_CLICKED; Enter reaches Click
// through Message instead.
void TButton::Notified(unsigned code) {
    if (code == BN_CLICKED)
        Click();
}

void TButton::Click() {
    if (onClick_)
        onClick_(this);
}

bool TButton::Message(unsigned message, unsigned long long wParam, long long /*lParam*/,
                      long long& result) {
    // Enter presses the focused button, as Space does.
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        Click();
        result = 0;
        return true;
    }
    // The key press handled above also yields this character, which is swallowed so that the
    // system button does not get it.
    if (message == WM_CHAR && wParam == '\r') {
        result = 0;
        return true;
    }
    return false;
}
