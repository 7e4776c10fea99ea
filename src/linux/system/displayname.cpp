// SPDX-License-Identifier: MIT
#include "path.h"

namespace sys {

namespace {

// One unit of a name: a decoded character, or a byte that does not belong to valid UTF-8.
struct Unit {
    char32_t ch = 0;
    std::size_t length = 0;
    bool invalid = false;
};

// Decodes the strict UTF-8 sequence at `i`: no overlong forms, no surrogates, nothing above
// U+10FFFF. Anything else is one invalid byte.
Unit unitAt(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80)
        return {b, 1, false};
    std::size_t n = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2, cp = b & 0x1Fu, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, cp = b & 0x0Fu, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, cp = b & 0x07u, min = 0x10000;
    } else {
        return {b, 1, true};
    }
    if (i + n > s.size())
        return {b, 1, true};
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0u) != 0x80u)
            return {b, 1, true};
        cp = (cp << 6) | (c & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {b, 1, true};
    return {cp, n, false};
}

bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Characters drawn by their code: they would be invisible, reorder the text around them, break
// the line, or look like the marks that stand for control characters.
bool drawnAsCode(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || isBidiControl(c) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x2400 && c <= 0x2421);
}

void appendHex(QString& out, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int d = digits - 1; d >= 0; --d) out += QLatin1Char(kDigits[(value >> (4 * d)) & 0xFu]);
}

// Whether the unit is drawn starting with a backslash, or is an "x" or "u": after a literal
// backslash each of those would read as part of an escape.
bool continuesEscape(std::string_view s, std::size_t i) {
    if (i >= s.size())
        return false;
    const Unit u = unitAt(s, i);
    return u.invalid || drawnAsCode(u.ch) || u.ch == U'\\' || u.ch == U'x' || u.ch == U'u';
}

}  // namespace

QString displayName(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        const Unit u = unitAt(bytes, i);
        i += u.length;
        if (u.invalid) {
            out += QLatin1String("\\x");
            appendHex(out, u.ch, 2);
        } else if (u.ch < 0x20) {
            out += QChar(static_cast<char16_t>(0x2400 + u.ch));
        } else if (u.ch == 0x7F) {
            out += QChar(static_cast<char16_t>(0x2421));
        } else if (drawnAsCode(u.ch)) {
            out += QLatin1String("\\u");
            appendHex(out, u.ch, 4);
        } else if (u.ch == U'\\') {
            out += QLatin1String(continuesEscape(bytes, i) ? "\\\\" : "\\");
        } else if (u.ch < 0x10000) {
            out += QChar(static_cast<char16_t>(u.ch));
        } else {
            const char32_t v = u.ch - 0x10000;
            out += QChar(static_cast<char16_t>(0xD800 + (v >> 10)));
            out += QChar(static_cast<char16_t>(0xDC00 + (v & 0x3FFu)));
        }
    }
    return out;
}

}  // namespace sys
