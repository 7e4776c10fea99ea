// SPDX-License-Identifier: MIT
// The system message box.
#pragma once

#include <string>

#include "windowhandle.h"

namespace sys {

constexpr unsigned MB_OK = 0;
constexpr unsigned MB_YESNO = 4;
constexpr unsigned MB_ICONERROR = 16;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// MessageBoxW with UTF-8 texts; returns the answer.
int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
               unsigned type);

}  // namespace sys
