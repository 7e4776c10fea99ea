// SPDX-License-Identifier: MIT
// Text in the core: UTF-8 strings, decoded to UTF-32 code points where case is compared. The
// rules of case and order come from the platform through TextRules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Case and order by the platform's (the user locale's) rules.
class TextRules {
  public:
    virtual ~TextRules() = default;
    // One character folded for comparisons without regard to case. Must agree with foldAscii
    // on ASCII characters.
    virtual char32_t fold(char32_t c) const = 0;
    // UTF-8 text lower-cased by the user locale's rules.
    virtual std::string lower(std::string_view utf8) const = 0;
    // Alphabetical order without regard to case by the user locale: below, equal to or above 0.
    virtual int collate(std::string_view a, std::string_view b) const = 0;
};

// Rules that know only ASCII letters; everything else keeps its case, order is byte order.
const TextRules& asciiRules();

constexpr char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char32_t foldAscii(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c;
}
std::string lowerAscii(std::string_view text);
bool equalAsciiCaseless(std::string_view a, std::string_view b);

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it. A byte that does not begin a
// well-formed sequence (stray, overlong, surrogate, beyond U+10FFFF, cut short) gives U+FFFD
// and advances by one byte.
char32_t decodeUtf8(std::string_view text, std::size_t& pos);
// Appends a code point as UTF-8; a surrogate or a value beyond U+10FFFF as U+FFFD.
void appendUtf8(std::string& out, char32_t c);
// The same, but a lone surrogate keeps its own three bytes (WTF-8), so that a UTF-16 name with
// an unpaired surrogate converts to bytes and back unchanged.
void appendWtf8(std::string& out, char32_t c);
std::u32string toUtf32(std::string_view utf8);
std::string toUtf8(std::u32string_view text);

// Whether UTF-8 text begins with `folded`, a prefix whose characters are already folded by
// `rules`, compared without regard to case.
bool startsWithFolded(std::string_view text, std::u32string_view folded, const TextRules& rules);
// Whether UTF-8 text begins with `prefix`, compared without regard to case.
bool startsWithCaseless(std::string_view text, std::u32string_view prefix, const TextRules& rules);

}  // namespace core
