// SPDX-License-Identifier: MIT
// How names are drawn: on one line, in their order, and never like another name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "path.h"

namespace {

struct NameCase {
    const char* what;
    std::string bytes;
    const char16_t* drawn;
};

const NameCase kCases[] = {
    {"plain ASCII", "report.txt", u"report.txt"},
    {"UTF-8 letters", "\xd0\xbe\xd1\x82\xd1\x87\xd1\x91\xd1\x82.odt", u"отчёт.odt"},
    {"outside the BMP", "\xf0\x9f\x93\x84.txt", u"\U0001F4C4.txt"},
    {"newline", "two\nlines", u"two\u240Alines"},
    {"tab and carriage return", "a\tb\rc", u"a\u2409b\u240Dc"},
    {"escape and NUL", std::string("\x1b[0m\0", 5), u"\u241B[0m\u2400"},
    {"DEL", "x\x7fy", u"x\u2421y"},
    {"C1 control (NEL)", "a\xc2\x85z", u"a\\u0085z"},
    {"right-to-left override", "evil\xe2\x80\xaetxt.exe", u"evil\\u202etxt.exe"},
    {"marks U+200E, U+200F", "\xe2\x80\x8e\xe2\x80\x8f", u"\\u200e\\u200f"},
    {"isolates U+2066..U+2069", "\xe2\x81\xa6\xe2\x81\xa9", u"\\u2066\\u2069"},
    {"Arabic letter mark", "\xd8\x9c", u"\\u061c"},
    {"line separator", "a\xe2\x80\xa8z", u"a\\u2028z"},
    {"a literal newline picture", "\xe2\x90\x8a", u"\\u240a"},
    {"invalid byte", "bad\xff.txt", u"bad\\xff.txt"},
    {"two invalid bytes", "\xfe\xff", u"\\xfe\\xff"},
    {"truncated sequence", "a\xe2\x80", u"a\\xe2\\x80"},
    {"overlong slash", "\xc0\xaf", u"\\xc0\\xaf"},
    {"encoded surrogate", "\xed\xa0\x80", u"\\xed\\xa0\\x80"},
    {"above U+10FFFF", "\xf4\x90\x80\x80", u"\\xf4\\x90\\x80\\x80"},
    {"Latin-1 name", "caf\xe9", u"caf\\xe9"},
    {"backslash alone", "a\\b", u"a\\b"},
    {"backslash at the end", "a\\", u"a\\"},
    {"backslash before x", "\\xff", u"\\\\xff"},
    {"backslash before u", "\\u202e", u"\\\\u202e"},
    {"two backslashes", "\\\\", u"\\\\\\"},
    {"backslash before a bad byte", "\\\xff", u"\\\\\\xff"},
    {"empty", "", u""},
};

TEST(DisplayName, DrawsEveryNameOnOneLineWithVisibleMarks) {
    for (const NameCase& c : kCases)
        EXPECT_EQ(sys::displayName(c.bytes), QString::fromUtf16(c.drawn)) << c.what;
}

TEST(DisplayName, DifferentNamesNeverLookAlike) {
    // Names that the old decoding drew alike, or that imitate a mark.
    const std::string names[] = {
        "bad\xff.txt",
        "bad\xfe.txt",
        "bad\xef\xbf\xbd.txt",
        "bad\\xff.txt",
        "bad\\\\xff.txt",
        "a\nb",
        "a\xe2\x90\x8a"  // NOLINT(bugprone-suspicious-missing-comma): ends the \x escape
        "b",
        "a\\u240ab",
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
    };
    std::set<QString> drawn;
    for (const std::string& n : names) EXPECT_TRUE(drawn.insert(sys::displayName(n)).second) << n;
}

}  // namespace
