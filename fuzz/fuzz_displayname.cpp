// SPDX-License-Identifier: MIT
// How names are drawn, on arbitrary bytes: the drawn text holds nothing that breaks, reorders
// or hides in a line, and the bytes can be read back from it, so two different names never look
// alike.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/names.h"
#include "core/text.h"

namespace {

unsigned hexAt(const std::u32string& s, std::size_t i, std::size_t digits) {
    unsigned v = 0;
    for (std::size_t k = 0; k < digits; ++k) {
        const char32_t c = s[i + k];
        v = v * 16 + static_cast<unsigned>(c <= U'9' ? c - U'0' : c - U'a' + 10);
    }
    return v;
}

bool isHex(const std::u32string& s, std::size_t i, std::size_t digits) {
    if (i + digits > s.size())
        return false;
    for (std::size_t k = 0; k < digits; ++k)
        if (!((s[i + k] >= U'0' && s[i + k] <= U'9') || (s[i + k] >= U'a' && s[i + k] <= U'f')))
            return false;
    return true;
}

// Reads the bytes back from the drawn text. A run of m backslashes before "x", "u" or "U" holds
// m / 2 literal ones, and, when m is odd, the start of an escape; elsewhere all m are literal.
std::string readBack(const std::u32string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != U'\\') {
            core::appendUtf8(out, s[i]);
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < s.size() && s[end] == U'\\') ++end;
        const std::size_t m = end - i;
        const char32_t next = end < s.size() ? s[end] : 0;
        if (next != U'x' && next != U'u' && next != U'U') {
            out.append(m, '\\');
            i = end;
            continue;
        }
        out.append(m / 2, '\\');
        i = end;
        if (m % 2 == 0)
            continue;
        const std::size_t digits = next == U'x' ? 2 : next == U'u' ? 4 : 8;
        if (!isHex(s, i + 1, digits))
            return {};  // a lone escape start: no name is drawn so
        const unsigned v = hexAt(s, i + 1, digits);
        if (next == U'x')
            out += static_cast<char>(v);
        else
            core::appendUtf8(out, v);
        i += 1 + digits;
    }
    return out;
}

bool breaksReordersOrHides(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || core::isFormatCharacter(c) || c == 0x2028 ||
           c == 0x2029;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::u32string chars = core::toUtf32(core::displayName(name));
    for (const char32_t c : chars)
        if (breaksReordersOrHides(c))
            __builtin_trap();
    if (readBack(chars) != name)
        __builtin_trap();
    return 0;
}
