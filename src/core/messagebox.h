// SPDX-License-Identifier: MIT
// The styles and answers of a message box, numbered as callers of the Windows message box know
// them; each platform's box takes these.
#pragma once

namespace core::box {

constexpr unsigned MB_OK = 0;
constexpr unsigned MB_YESNO = 4;
constexpr unsigned MB_ICONERROR = 16;
constexpr unsigned MB_TASKMODAL = 0x2000;  // application-modal even without an owner
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

}  // namespace core::box
