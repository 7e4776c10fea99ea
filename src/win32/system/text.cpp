// SPDX-License-Identifier: MIT
#include "text.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

namespace sys {

namespace {

int length(std::size_t n) {
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("text too long");
    return static_cast<int>(n);
}

}  // namespace

std::wstring widen(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length(utf16.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length(utf16.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::string lowerText(std::string_view utf8) {
    std::wstring text = widen(utf8);
    if (text.empty())
        return {};
    const int n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_LOWERCASE, text.data(),
                                length(text.size()), nullptr, 0, nullptr, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_LOWERCASE, text.data(), length(text.size()),
                  out.data(), n, nullptr, nullptr, 0);
    return narrow(out);
}

}  // namespace sys
