// SPDX-License-Identifier: MIT
// The system message box.
#pragma once

#include <string>

#include "core/messagebox.h"
#include "windowhandle.h"

namespace sys {

// The styles and answers are the core's (MB_OK, MB_YESNO, ..., IDYES).
using namespace core::box;

// MessageBoxW with UTF-8 texts; returns the answer.
int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
               unsigned type);

}  // namespace sys
