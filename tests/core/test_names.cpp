// SPDX-License-Identifier: MIT
// How names are drawn: on one line, in their order, in characters every font has, and never
// like another name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/names.h"
#include "core/text.h"

namespace {

struct NameCase {
    const char* what;
    // A std::string, so that a name can hold a NUL: the escape case passes the length 5 for ESC,
    // [, 0, m and NUL. The drawn text can be a plain C string because a NUL is drawn as \x00.
    std::string bytes;
    const char* drawn;  // UTF-8
};

const NameCase kCases[] = {
    {"plain ASCII", "report.txt", "report.txt"},
    {"UTF-8 letters", "\xd0\xbe\xd1\x82\xd1\x87\xd1\x91\xd1\x82.odt",
     "\xd0\xbe\xd1\x82\xd1\x87\xd1\x91\xd1\x82.odt"},
    {"outside the BMP", "\xf0\x9f\x93\x84.txt", "\xf0\x9f\x93\x84.txt"},
    {"newline", "two\nlines", "two\\x0alines"},
    {"tab and carriage return", "a\tb\rc", "a\\x09b\\x0dc"},
    {"escape and NUL", std::string("\x1b[0m\0", 5), "\\x1b[0m\\x00"},
    {"DEL", "x\x7fy", "x\\x7fy"},
    {"C1 control (NEL)", "a\xc2\x85z", "a\\u0085z"},
    {"right-to-left override", "evil\xe2\x80\xaetxt.exe", "evil\\u202etxt.exe"},
    {"marks U+200E, U+200F", "\xe2\x80\x8e\xe2\x80\x8f", "\\u200e\\u200f"},
    {"isolates U+2066..U+2069", "\xe2\x81\xa6\xe2\x81\xa9", "\\u2066\\u2069"},
    {"Arabic letter mark", "\xd8\x9c", "\\u061c"},
    {"line separator", "a\xe2\x80\xa8z", "a\\u2028z"},
    {"soft hyphen", "in\xc2\xadvoice", "in\\u00advoice"},
    {"zero-width space", "a\xe2\x80\x8b", "a\\u200b"},
    {"Mongolian vowel separator", "\xe1\xa0\x8e", "\\u180e"},
    {"word joiner .. invisible plus", "\xe2\x81\xa0\xe2\x81\xa4", "\\u2060\\u2064"},
    {"byte order mark", "\xef\xbb\xbfname", "\\ufeffname"},
    {"a tag character", "flag\xf3\xa0\x80\x81", "flag\\U000e0001"},
    {"a literal newline picture", "\xe2\x90\x8a", "\xe2\x90\x8a"},
    {"invalid byte", "bad\xff.txt", "bad\\xff.txt"},
    {"two invalid bytes", "\xfe\xff", "\\xfe\\xff"},
    {"truncated sequence", "a\xe2\x80", "a\\xe2\\x80"},
    {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
    {"encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"Latin-1 name", "caf\xe9", "caf\\xe9"},
    {"backslash alone", "a\\b", "a\\b"},
    {"backslash at the end", "a\\", "a\\"},
    {"backslash before x", "\\xff", "\\\\xff"},
    {"backslash before u", "\\u202e", "\\\\u202e"},
    {"backslash before U", "\\U000e0001", "\\\\U000e0001"},
    {"backslash before a control", "\\\n", "\\\\\\x0a"},
    {"two backslashes", "\\\\", "\\\\"},
    {"a network path", "n: \\\\server\\share", "n: \\\\server\\share"},
    {"two backslashes before x", "\\\\x", "\\\\\\\\x"},
    {"backslash before a bad byte", "\\\xff", "\\\\\\xff"},
    {"empty", "", ""},
};

TEST(DisplayName, DrawsEveryNameOnOneLineWithVisibleMarks) {
    for (const NameCase& c : kCases) EXPECT_EQ(core::displayName(c.bytes), c.drawn) << c.what;
}

// What is drawn is printable ASCII or a character drawn as itself: never a control, a format
// character or a separator, whatever the bytes.
TEST(DisplayName, DrawsNothingInvisible) {
    // In rising order no byte from 80 up is part of a valid sequence, because no lead byte is
    // followed by a continuation byte. This part therefore covers ASCII and bad bytes, and valid
    // invisible characters have to be appended separately.
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    for (char32_t c : {0x85u, 0x200Bu, 0x2028u, 0xFEFFu, 0xE007Fu}) core::appendUtf8(every, c);
    const std::string drawn = core::displayName(every);
    // The loop header has no step because decodeUtf8 moves i past the character it reads.
    for (std::size_t i = 0; i < drawn.size();) {
        const char32_t c = core::decodeUtf8(drawn, i);
        // Unicode classes U+2028 and U+2029 as separators, not format characters, so they are
        // tested by themselves. The input encodes no U+FFFD; one found here would mean that bad
        // bytes were replaced or reached the drawn text.
        EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c <= 0x9F) || core::isFormatCharacter(c) ||
                     c == 0x2028 || c == 0x2029 || c == core::kReplacement)
            << std::hex << static_cast<unsigned long>(c);
    }
}

TEST(DisplayName, DifferentNamesNeverLookAlike) {
    // Names that an earlier decoding drew alike, or that imitate a mark.
    const std::string names[] = {
        "bad\xff.txt",
        "bad\xfe.txt",
        "bad\xef\xbf\xbd.txt",
        "bad\\xff.txt",
        "bad\\\\xff.txt",
        "a\nb",
        "a\tb",
        "a\x7f"  // NOLINT(bugprone-suspicious-missing-comma): ends the \x escape
        "b",
        "a\x0b"
        "b",
        "a\\x0ab",
        "a\\x09b",
        "a\\x7fb",
        "a\xe2\x90\x8a"
        "b",
        "a\xe2\x90\x89"
        "b",
        "a\xe2\x90\xa1"
        "b",
        "a\\u240ab",
        "ab",
        "a b",
        "a?b",
        "a\xc2\x85",
        "a\\u0085",
        "a\\\\u0085",
        "x\\",
        "x\\\\",
        "x\\\\\\",
        "\\\xff",
        "\\\\xff",
        "caf\xe9",
        "caf\xc3\xa9",
        "caf\\xe9",
        // Names that differ only by invisible format characters.
        "invoice.pdf",
        "in\xc2\xadvoice.pdf",
        "invoice\xe2\x80\x8b.pdf",
        "\xef\xbb\xbfinvoice.pdf",
        "invoice.pdf\xe2\x81\xa0",
        "invoice.pdf\xf3\xa0\x80\x81",
        "invoice.pdf\\U000e0001",
    };
    // insert().second is false if the same text was drawn before, so one pass checks each name
    // against all earlier ones. The byte FF draws as \xff, and a name that spells those four
    // characters draws as \\xff, so both enter the set.
    std::set<std::string> drawn;
    for (const std::string& n : names) EXPECT_TRUE(drawn.insert(core::displayName(n)).second) << n;
}

TEST(FormatCharacters, TheTableHasEveryRangeAndItsEnds) {
    for (char32_t c : {0xADu,    0x600u,   0x605u,   0x61Cu,   0x180Eu,  0x200Bu,  0x200Fu, 0x202Au,
                       0x202Eu,  0x2060u,  0x2064u,  0x2066u,  0x206Fu,  0xFEFFu,  0xFFF9u, 0xFFFBu,
                       0x110BDu, 0x13430u, 0x1343Fu, 0x1D173u, 0xE0001u, 0xE0020u, 0xE007Fu})
        EXPECT_TRUE(core::isFormatCharacter(c)) << std::hex << static_cast<unsigned long>(c);
    // Mostly neighbours of the ranges: AC and AE enclose the soft hyphen AD, 606 follows 605, and
    // 2065 is the gap between 2064 and 2066. A range end that is off by one shows up here or in
    // the list above.
    for (char32_t c : {0x0u, 0x41u, 0xACu, 0xAEu, 0x606u, 0x2010u, 0x2065u, 0xFFFDu, 0xE0000u,
                       0xE0080u, 0x10FFFFu})
        EXPECT_FALSE(core::isFormatCharacter(c)) << std::hex << static_cast<unsigned long>(c);
}

}  // namespace
