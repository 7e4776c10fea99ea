// SPDX-License-Identifier: MIT
#include "text.h"

#include <algorithm>

namespace core {

namespace {

// Converts between UTF-8 and code points and compares text without regard to case, with an
// ASCII-only rule set for use where no platform rules are needed. Decoding turns malformed input
// into kReplacement and always moves forward, so loops over arbitrary bytes end. The prefix tests
// build on this: startsWithCaseless folds its prefix and hands it to startsWithFolded, which
// compares plain bytes while it can and then decodes and folds one character at a time.
class AsciiRules final : public TextRules {
  public:
    char32_t fold(char32_t c) const override { return foldAscii(c); }
    std::string lower(std::string_view utf8) const override { return lowerAscii(utf8); }
    int collate(std::string_view a, std::string_view b) const override {
        const std::string x = lowerAscii(a), y = lowerAscii(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
};

constexpr bool continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

const TextRules& asciiRules() {
    // Built on the first call and kept until the program ends, so callers may hold the reference;
    // its initialization is thread-safe.
    static const AsciiRules rules;
    return rules;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = foldAscii(c);
    return out;
}

bool equalAsciiCaseless(std::string_view a, std::string_view b) {
    // The sizes must be compared first, because this form of std::equal reads b for the whole
    // length of a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldAscii(x) == foldAscii(y);
           });
}

// Requires pos to be inside text. A valid sequence advances pos by its length, a malformed one by
// a single byte, so decoding resumes at the very next byte. For example, E2 82 AC starts with 2,
// becomes 0x82 and then 0x20AC, and pos moves by 3.
char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    // C0 and C1 could only begin overlong forms, and F5 and above only values past 0x10FFFF, so
    // they leave length at 0 like a stray continuation byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1Fu;
        least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0Fu;
        least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        c = b0 & 0x07u;
        least = 0x10000;
    }
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (!continuation(byte(pos + k))) {
            ++pos;
            return kReplacement;
        }
        c = (c << 6) | (byte(pos + k) & 0x3Fu);
    }
    // Rejects what the lead byte alone cannot: E0 80 80 decodes to 0, below the least value of
    // 0x800 for three bytes, and ED A0 80 gives the surrogate 0xD800.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    // Surrogates are replaced here, whereas appendWtf8 called directly encodes them as three
    // bytes.
    appendWtf8(out, c >= 0xD800 && c <= 0xDFFF ? kReplacement : c);
}

void appendWtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF)
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The lead byte carries the high bits and each following byte six more: 0xE9 gives C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string toUtf32(std::string_view utf8) {
    std::u32string out;
    // Every decoded character takes at least one byte, so the byte count is enough room and the
    // string never reallocates while filling.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) out += decodeUtf8(utf8, pos);
    return out;
}

std::string toUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) appendUtf8(out, c);
    return out;
}

// Expects folded to have been folded by the same rules, since only the text's side is folded here.
// An empty prefix matches any text.
bool startsWithFolded(std::string_view text, std::u32string_view folded, const TextRules& rules) {
    // ASCII against ASCII needs no decoding and no call into the platform's rules.
    std::size_t i = 0;
    for (; i < folded.size(); ++i) {
        const char32_t p = folded[i];
        if (p >= 0x80 || i >= text.size() || static_cast<unsigned char>(text[i]) >= 0x80)
            break;
        if (p != static_cast<char32_t>(foldAscii(text[i])))
            return false;
    }
    // An ASCII character folds to an ASCII one, so it never matches any other.
    if (i < folded.size() && i < text.size() && static_cast<unsigned char>(text[i]) < 0x80 &&
        folded[i] >= 0x80)
        return false;
    // Each character matched so far took one byte, so the byte position equals the character
    // index. From here they may part: after matching "é" at index 1, i is 2 but pos is 3.
    std::size_t pos = i;
    for (; i < folded.size(); ++i) {
        // The text ended before the prefix did.
        if (pos >= text.size())
            return false;
        if (rules.fold(decodeUtf8(text, pos)) != folded[i])
            return false;
    }
    return true;
}

bool startsWithCaseless(std::string_view text, std::u32string_view prefix, const TextRules& rules) {
    std::u32string folded(prefix);
    for (char32_t& c : folded) c = rules.fold(c);
    return startsWithFolded(text, folded, rules);
}

}  // namespace core
