// SPDX-License-Identifier: MIT
#include "text.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

#include "core/text.h"

namespace sys {

namespace {

int length(std::size_t n) {
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("text too long");
    return static_cast<int>(n);
}

}  // namespace

// The program's bytes are WTF-8: UTF-8 that also carries a UTF-16 code unit without its
// partner (an NTFS name may hold one) as the three bytes of that code point, so that every name
// read from the system converts back to the same UTF-16 name. A surrogate pair is one four-byte
// character; bytes that are not UTF-8 at all become U+FFFD each.
std::wstring widen(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const auto continuation = [&](std::size_t i) {
        return i < utf8.size() && (byte(i) & 0xC0) == 0x80;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = byte(i);
        char32_t c = 0xFFFD;
        std::size_t n = 1;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b < 0xE0 && continuation(i + 1)) {
            c = (char32_t{b} & 0x1F) << 6 | (byte(i + 1) & 0x3F);
            n = 2;
        } else if (b >= 0xE0 && b < 0xF0 && continuation(i + 1) && continuation(i + 2)) {
            c = (char32_t{b} & 0x0F) << 12 | (char32_t{byte(i + 1)} & 0x3F) << 6 |
                (byte(i + 2) & 0x3F);
            n = 3;
            if (c < 0x800) {  // an overlong form
                c = 0xFFFD;
                n = 1;
            }
        } else if (b >= 0xF0 && b < 0xF5 && continuation(i + 1) && continuation(i + 2) &&
                   continuation(i + 3)) {
            c = (char32_t{b} & 0x07) << 18 | (char32_t{byte(i + 1)} & 0x3F) << 12 |
                (char32_t{byte(i + 2)} & 0x3F) << 6 | (byte(i + 3) & 0x3F);
            n = 4;
            if (c < 0x10000 || c > 0x10FFFF) {
                c = 0xFFFD;
                n = 1;
            }
        }
        if (c >= 0x10000) {
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
        i += n;
    }
    return out;
}

std::string narrow(std::wstring_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = static_cast<char16_t>(utf16[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size()) {
            const char32_t low = static_cast<char16_t>(utf16[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        core::appendWtf8(out, c);  // an unpaired surrogate keeps its three bytes
    }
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
