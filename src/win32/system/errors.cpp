#include "errors.h"

#include <windows.h>

#include <cstdio>

namespace sys {

std::string errorText(unsigned long code) {
    switch (code) {
        case 2:
            return "File not found";
        case 3:
            return "Invalid filename";
        case 4:
            return "Too many open files";
        case 5:
            return "File access denied";
        case 100:
            return "Read beyond end of file";
        case 101:
            return "Disk full";
        case 106:
            return "Invalid numeric input";
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "I/O error %lu", code);
            return text;
        }
    }
}

void raiseLastError() {
    throw EInOutError(GetLastError());
}

}  // namespace sys
