// SPDX-License-Identifier: MIT
#include "errors.h"

namespace core {

std::string errorText(ErrorMeaning meaning, int code) {
    // The switch has no default, so compilers that check enum switches can point out a meaning
    // added without a text.
    switch (meaning) {
        case ErrorMeaning::FileNotFound:
            return "File not found";
        case ErrorMeaning::InvalidFilename:
            return "Invalid filename";
        case ErrorMeaning::TooManyOpenFiles:
            return "Too many open files";
        case ErrorMeaning::AccessDenied:
            return "File access denied";
        case ErrorMeaning::ReadBeyondEnd:
            return "Read beyond end of file";
        case ErrorMeaning::DiskFull:
            return "Disk full";
        case ErrorMeaning::InvalidNumericInput:
            return "Invalid numeric input";
        case ErrorMeaning::Other:
            break;
    }
    // Only this text uses the code: Other with 32 gives "I/O error 32", while a meaning with its
    // own text drops the number.
    return "I/O error " + std::to_string(code);
}

ErrorMeaning meaningOfWindowsCode(int code) {
    switch (code) {
        case 2:
            return ErrorMeaning::FileNotFound;
        case 3:
            return ErrorMeaning::InvalidFilename;
        case 4:
            return ErrorMeaning::TooManyOpenFiles;
        case 5:
            return ErrorMeaning::AccessDenied;
        case 100:
            return ErrorMeaning::ReadBeyondEnd;
        case 101:
            return ErrorMeaning::DiskFull;
        case 106:
            return ErrorMeaning::InvalidNumericInput;
        // The number is not lost for an unlisted code: FileError keeps it beside the text, and
        // errorText prints it when the meaning is Other.
        default:
            return ErrorMeaning::Other;
    }
}

}  // namespace core
