// SPDX-License-Identifier: MIT
// The error a failed file-system operation raises, and its text.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

#include "core/errors.h"

namespace sys {

// Text for a system error code (errno), by meaning: "File not found", "File access denied",
// ...; any other code gives "I/O error <code>".
std::string errorText(int errnum);

// The meaning of a system error code, for the core's table of texts.
core::ErrorMeaning errorMeaning(int errnum);

// A volume that does not answer fails with ETIMEDOUT.
class EInOutError : public core::FileError {
  public:
    explicit EInOutError(int errnum)
        : core::FileError(errnum, errorMeaning(errnum), errnum == ETIMEDOUT), ErrorCode(errnum) {}
    int ErrorCode;
};

// Ends the handling of an event silently: raised when a wait is given up because the program
// is ending. The error box never shows it.
class EAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Raises EInOutError. When descriptors have run out, the reserve kept for that moment is
// released first, so that the error can still be shown (see descriptors.h).
[[noreturn]] void raiseError(int errnum);

}  // namespace sys
