// SPDX-License-Identifier: MIT
#include "names.h"

#include <algorithm>
#include <iterator>

#include "text.h"

namespace core {

namespace {

struct Range {
    char32_t first, last;
};

// General category Cf, Unicode 15.
constexpr Range kFormat[] = {
    {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},
    {0x70F, 0x70F},     {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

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
    const char32_t c = decodeUtf8(s, next);
    const std::size_t length = next - i;
    if (c == kReplacement && length == 1)
        return {static_cast<unsigned char>(s[i]), 1, true};
    return {c, length, false};
}

bool isControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

// Characters drawn by their code: they would be invisible, reorder the text around them or
// break the line.
bool drawnAsCode(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || isFormatCharacter(c);
}

void appendHex(std::string& out, unsigned long value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int d = digits - 1; d >= 0; --d) out += kDigits[(value >> (4 * d)) & 0xFu];
}

// Whether the unit is drawn as an escape, or is an "x", "u" or "U": after literal backslashes
// each of those would read as (part of) an escape.
bool continuesEscape(std::string_view s, std::size_t i) {
    if (i >= s.size())
        return false;
    const Unit u = unitAt(s, i);
    return u.invalid || isControl(u.ch) || drawnAsCode(u.ch) || u.ch == U'x' || u.ch == U'u' ||
           u.ch == U'U';
}

}  // namespace

bool isFormatCharacter(char32_t c) {
    const auto it = std::upper_bound(std::begin(kFormat), std::end(kFormat), c,
                                     [](char32_t v, const Range& r) { return v < r.first; });
    return it != std::begin(kFormat) && c <= std::prev(it)->last;
}

std::string displayName(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Unit u = unitAt(bytes, i);
        const std::size_t at = i;
        i += u.length;
        if (u.invalid || isControl(u.ch)) {
            out += "\\x";
            appendHex(out, u.ch, 2);
        } else if (drawnAsCode(u.ch)) {
            out += u.ch > 0xFFFF ? "\\U" : "\\u";
            appendHex(out, u.ch, u.ch > 0xFFFF ? 8 : 4);
        } else if (u.ch == U'\\') {
            // A run of backslashes is drawn doubled only before what would read as an escape,
            // so that network paths (two backslashes, server, backslash, share) keep their look.
            std::size_t end = at;
            while (end < bytes.size() && bytes[end] == '\\') ++end;
            out.append((end - at) * (continuesEscape(bytes, end) ? 2 : 1), '\\');
            i = end;
        } else {
            out.append(bytes.substr(at, u.length));
        }
    }
    return out;
}

}  // namespace core
