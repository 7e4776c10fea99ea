// SPDX-License-Identifier: MIT
// The texts of failed file-system operations, kept by meaning; each platform maps its own
// error codes to a meaning.
#pragma once

#include <stdexcept>
#include <string>

namespace core {

enum class ErrorMeaning {
    FileNotFound,
    InvalidFilename,
    TooManyOpenFiles,
    AccessDenied,
    ReadBeyondEnd,
    DiskFull,
    InvalidNumericInput,
    Other,  // shown as "I/O error <code>"
};

// "File not found", "Invalid filename", ...; for Other, "I/O error " and the code in decimal.
std::string errorText(ErrorMeaning meaning, int code);

// The meaning of a Windows error code: 2, 3, 4, 5, 100, 101 and 106 have texts of their own,
// every other code is Other.
ErrorMeaning meaningOfWindowsCode(int code);

// A failed file-system operation: the platform's error code and the text of its meaning, which
// is what the error box shows. `stalled` marks a volume that did not answer in time (the
// operation may still be running; a fallback is not tried on it).
class FileError : public std::runtime_error {
  public:
    FileError(int code, ErrorMeaning meaning, bool stalled = false)
        : std::runtime_error(errorText(meaning, code)), code_(code), stalled_(stalled) {}
    int code() const { return code_; }
    bool stalled() const { return stalled_; }

  private:
    int code_;
    bool stalled_;
};

}  // namespace core
