// The error a failed file-system operation raises, and its text.
#pragma once

#include <stdexcept>
#include <string>

namespace sys {

// Text for a system error code (errno), by meaning: "File not found", "File access denied",
// ...; any other code gives "I/O error <code>".
std::string errorText(int errnum);

class EInOutError : public std::runtime_error {
  public:
    explicit EInOutError(int errnum) : std::runtime_error(errorText(errnum)), ErrorCode(errnum) {}
    int ErrorCode;
};

[[noreturn]] inline void raiseError(int errnum) {
    throw EInOutError(errnum);
}

}  // namespace sys
