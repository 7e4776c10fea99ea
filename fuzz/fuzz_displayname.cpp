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

// Reads the bytes back from the drawn text.
std::string readBack(const std::u32string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = s[i];
        if (c == U'\\' && i + 1 < s.size() && s[i + 1] == U'\\') {
            out += '\\';
            i += 2;
        } else if (c == U'\\' && i + 1 < s.size() && s[i + 1] == U'x' && isHex(s, i + 2, 2)) {
            out += static_cast<char>(hexAt(s, i + 2, 2));
            i += 4;
        } else if (c == U'\\' && i + 1 < s.size() && s[i + 1] == U'u' && isHex(s, i + 2, 4)) {
            core::appendUtf8(out, hexAt(s, i + 2, 4));
            i += 6;
        } else if (c == U'\\' && i + 1 < s.size() && s[i + 1] == U'U' && isHex(s, i + 2, 8)) {
            core::appendUtf8(out, hexAt(s, i + 2, 8));
            i += 10;
        } else {
            core::appendUtf8(out, c);
            ++i;
        }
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
