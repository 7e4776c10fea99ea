// SPDX-License-Identifier: MIT
// The handle of a window, usable in headers that do not include windows.h (it is the very type
// windows.h calls HWND).
#pragma once

struct HWND__;

namespace sys {

using WindowHandle = HWND__*;

}  // namespace sys
