// SPDX-License-Identifier: MIT
// The error a failed file-system operation raises, and its text.
#pragma once

#include <stdexcept>
#include <string>

#include "core/errors.h"

namespace sys {

// Text for a system error code (GetLastError): "File not found", "File access denied", ...;
// any other code gives "I/O error <code>".
std::string errorText(unsigned long code);

// A network path that does not answer fails with ERROR_SEM_TIMEOUT (121).
class EInOutError : public core::FileError {
  public:
    explicit EInOutError(unsigned long code)
        : core::FileError(static_cast<int>(code),
                          core::meaningOfWindowsCode(static_cast<int>(code)), code == 121),
          ErrorCode(code) {}
    unsigned long ErrorCode;
};

// Raises EInOutError with the calling thread's last system error.
[[noreturn]] void raiseLastError();

}  // namespace sys
