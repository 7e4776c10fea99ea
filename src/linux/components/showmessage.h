// SPDX-License-Identifier: MIT
// The plain message dialog.
#pragma once

#include <string>

// Shows `text` (UTF-8) in a modal dialog with the application title as its caption, no icon and
// one "OK" button that Enter and Esc press, centred on the screen that shows the main form.
void ShowMessage(const std::string& text);
