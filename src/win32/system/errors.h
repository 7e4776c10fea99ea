// SPDX-License-Identifier: MIT
// The error a failed file-system operation raises, and its text.
#pragma once

#include <stdexcept>
#include <string>

namespace sys {

// Text for a system error code (GetLastError): "File not found", "File access denied", ...;
// any other code gives "I/O error <code>".
std::string errorText(unsigned long code);

class EInOutError : public std::runtime_error {
  public:
    explicit EInOutError(unsigned long code)
        : std::runtime_error(errorText(code)), ErrorCode(code) {}
    unsigned long ErrorCode;
};

// Raises EInOutError with the calling thread's last system error.
[[noreturn]] void raiseLastError();

}  // namespace sys
