// SPDX-License-Identifier: MIT
#include "messagebox.h"

#include <windows.h>
#undef MessageBox  // the macro of windows.h; this file defines sys::MessageBox

#include "text.h"

namespace sys {

int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
               unsigned type) {
    return MessageBoxW(owner, widen(text).c_str(), widen(caption).c_str(), type);
}

}  // namespace sys
