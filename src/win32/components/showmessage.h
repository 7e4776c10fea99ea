// SPDX-License-Identifier: MIT
// The plain message dialog.
#pragma once

#include <string>

// Shows `text` in a modal dialog with the application title as its caption, no icon, the text
// wrapped at half the screen's width and one "OK" button that Enter and Esc press, centred on
// the monitor that shows the main form.
void ShowMessage(const std::string& text);
