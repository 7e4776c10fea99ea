// SPDX-License-Identifier: MIT
// The texts of failed file-system operations, kept by meaning; each platform maps its own
// error codes to a meaning.
#pragma once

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

}  // namespace core
