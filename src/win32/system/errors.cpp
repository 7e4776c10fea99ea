// SPDX-License-Identifier: MIT
#include "errors.h"

#include <windows.h>

#include "core/errors.h"

namespace sys {

std::string errorText(unsigned long code) {
    const int n = static_cast<int>(code);
    return core::errorText(core::meaningOfWindowsCode(n), n);
}

// Call this straight after the failed call, before any cleanup: another system call may replace
// the code.
void raiseLastError() {
    throw EInOutError(GetLastError());
}

}  // namespace sys
