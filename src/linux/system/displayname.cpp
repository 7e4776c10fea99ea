// SPDX-License-Identifier: MIT
#include "path.h"

#include "core/text.h"

namespace sys {

namespace {

// One unit of a name: a decoded character, or a byte that does not belong to valid UTF-8.
struct Unit {
    char32_t ch = 0;
    std::size_t length = 0;
    bool invalid = false;
};

// The unit at `i`: a strict UTF-8 sequence (no overlong forms, no surrogates, nothing above
// U+10FFFF), else one invalid byte. A replacement mark spelled out in the name takes three bytes.
Unit unitAt(std::string_view s, std::size_t i) {
    std::size_t next = i;
    const char32_t c = core::decodeUtf8(s, next);
    const std::size_t length = next - i;
    if (c == core::kReplacement && length == 1)
        return {static_cast<unsigned char>(s[i]), 1, true};
    return {c, length, false};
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
