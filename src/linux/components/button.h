// SPDX-License-Identifier: MIT
// A push button that is neither default nor cancel button: Enter presses it only when it has
// the focus, and the arrow keys move the focus on to the neighbouring components.
#pragma once

#include <QPushButton>

#include "control.h"

class TButton : public QPushButton, public TControl {
    Q_OBJECT
  public:
    explicit TButton(QWidget* parent = nullptr);

    TNotifyEvent OnClick;
    EventRef Event(std::string_view name) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};
