// SPDX-License-Identifier: MIT
// The system message box.
#pragma once

#include <QMessageBox>
#include <QString>
#include <string>

#include "core/messagebox.h"
#include "windowhandle.h"

namespace sys {

// The width a window needs for the window manager to show `caption` whole in its title bar: the
// caption in a bold title font, and room for the bar's icon and buttons.
int captionWidth(const QString& caption, const QFont& font);

// A message box that is at least as wide as its caption needs (within the screen), and that
// shows its text as plain text: a name in it is never taken for markup.
class CaptionedBox : public QMessageBox {
  public:
    CaptionedBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons,
                 QWidget* owner = nullptr);

  protected:
    bool event(QEvent* event) override;

  private:
    void widen();
};

// The styles and answers are the core's (MB_OK, MB_YESNO, ..., IDYES).
using namespace core::box;

// Shows a message box and returns the answer (IDOK, IDYES, IDNO).
// With an owner, or with MB_TASKMODAL, the box is application-modal: the other windows take no
// input while it is up. Without one, no window is disabled; the call waits for the answer in a
// local event loop, so other windows stay usable and may open further boxes. A box whose buttons
// hold no negative answer besides its own (Yes/No) cannot be dismissed by Esc or its close button.
// If the application quits while the box is up, the answer is 0.
// Texts are UTF-8.
int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
               unsigned type);

}  // namespace sys
