// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/text.h"
#include "core/title.h"
#include "rules.h"

using core::PathStyle;

// The title is the last path component, cut at its first dot, with everything after the first
// character lower-cased. The first character is kept as it is, not raised: "launch" stays
// "launch". "my.tool.exe" is cut to "my", not "my.tool". Nothing left after the cut gives an empty
// title.
TEST(ApplicationTitle, DerivedFromTheExecutableName) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/usr/bin/LAUNCH.EXE", "Launch"},
        {"/opt/UPPER.EXE", "Upper"},
        {"/home/u/Project.exe", "Project"},
        {"/x/my.tool.exe", "my"},
        {"/x/my.tool", "my"},
        {"launch", "launch"},
        {"/x/mIXed", "mixed"},
        {"/x/ПРОГРАММА.bin", "Программа"},  // non-ASCII letters are lower-cased too
        {"/x/ÉCOLE", "École"},
        {"/x/.hidden", ""},  // cut at the first "."
        {"/x/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::applicationTitle(c.path, PathStyle::Posix, coretest::rules()), c.title)
            << c.path;
}

// The folder has to be taken off before the cut at the dot: done the other way round,
// "C:\a.b\UPPER.EXE" would shrink to "C:\a" and lose the file name.
TEST(ApplicationTitle, WindowsPathsSplitAtTheLastBackslash) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"C:\\Program Files\\LAUNCH.EXE", "Launch"},
        {"C:\\x\\Project.exe", "Project"},
        {"\\\\server\\share\\my.tool.exe", "my"},
        {"C:\\a.b\\UPPER.EXE", "Upper"},  // a dot in a folder name does not count
        {"D:\\ПРОГРАММА.exe", "Программа"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::applicationTitle(c.path, PathStyle::Windows, coretest::rules()), c.title)
            << c.path;
}

TEST(ApplicationTitle, KeepsAFirstCharacterOutsideTheBasicPlane) {
    // The literal is split because a hex escape takes all hex digits that follow, and "ABC" would
    // be read as part of "\x80". The first character is four bytes long and must be kept whole, so
    // that lower-casing starts at "A".
    EXPECT_EQ(core::applicationTitle("/x/\xF0\x9D\x90\x80"
                                     "ABC",
                                     PathStyle::Posix, coretest::rules()),
              "\xF0\x9D\x90\x80"
              "abc");
}

TEST(ApplicationTitle, AnUndecodableNameStillGivesATitle) {
    // The title is compared as code points: a raw 0xFF and an encoded U+FFFD both decode to
    // U+FFFD, so either form passes. That one character counts as the first, and "ABC" after it is
    // lower-cased.
    const std::u32string t =
        core::toUtf32(core::applicationTitle("/x/\xFF"
                                             "ABC.exe",
                                             PathStyle::Posix, coretest::rules()));
    EXPECT_EQ(t.size(), 4u);
    EXPECT_EQ(t, U"\uFFFDabc");
}

// Only the last character is compared with "." (0x2E), so a digit or letter gets a full stop. The
// last byte of "Ошибка" is 0xB0, which would fall below "." if it were compared as a signed char.
// An empty message has no last character and stays empty.
TEST(ErrorBoxText, AddsAFullStopAfterCharactersAboveIt) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Disk full", "Disk full."},
        {"I/O error 21", "I/O error 21."},
        {"Already ends.", "Already ends."},
        {"Stop!", "Stop!"},       // "!" is below "."
        {"Really?", "Really?."},  // "?" is above "."
        {"a, b,", "a, b,"},       // "," is below "."
        {"path/", "path/."},      // "/" is above "."
        {"", ""},
        {"Ошибка", "Ошибка."},
    };
    for (const auto& c : cases) EXPECT_EQ(core::errorBoxText(c.message), c.shown) << c.message;
}

// The meaning alone picks the text; the code shows up only for Other, where it is printed with its
// sign.
TEST(ErrorText, ByMeaning) {
    using core::ErrorMeaning;
    const struct {
        ErrorMeaning meaning;
        int code;
        const char* text;
    } cases[] = {
        {ErrorMeaning::FileNotFound, 2, "File not found"},
        {ErrorMeaning::InvalidFilename, 3, "Invalid filename"},
        {ErrorMeaning::TooManyOpenFiles, 4, "Too many open files"},
        {ErrorMeaning::AccessDenied, 5, "File access denied"},
        {ErrorMeaning::ReadBeyondEnd, 100, "Read beyond end of file"},
        {ErrorMeaning::DiskFull, 101, "Disk full"},
        {ErrorMeaning::InvalidNumericInput, 106, "Invalid numeric input"},
        {ErrorMeaning::Other, 21, "I/O error 21"},
        {ErrorMeaning::Other, -3, "I/O error -3"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::errorText(c.meaning, c.code), c.text) << c.code;
}

TEST(ErrorText, WindowsCodes) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {21, "I/O error 21"},  // a drive without a medium
        {32, "I/O error 32"},
        {0, "I/O error 0"},
    };
    // The code is passed twice because its meaning alone does not keep the number: 21, 32 and 0
    // come out as "I/O error" texts that still need it.
    for (const auto& c : cases)
        EXPECT_EQ(core::errorText(core::meaningOfWindowsCode(c.code), c.code), c.text) << c.code;
}

// A bad sequence is not swallowed as a whole: decoding goes on at the very next byte, so the three
// bytes of a surrogate give three replacements.
TEST(Utf8, MalformedBytesDecodeToOneReplacementEach) {
    const struct {
        const char* bytes;
        std::u32string text;
    } cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA4", U"\u00E4"},
        {"\xF0\x9D\x90\x80", U"\U0001D400"},
        {"\xFF\xFE", U"\uFFFD\uFFFD"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong "/"
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xE2\x82", U"\uFFFD\uFFFD"},                      // cut short
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::toUtf32(c.bytes), c.text) << c.bytes;
        // The round trip starts from the decoded text, not from the bytes, since a replaced byte
        // cannot be recovered; U+FFFD itself must survive encoding and decoding.
        EXPECT_EQ(core::toUtf32(core::toUtf8(c.text)), c.text) << c.bytes;
    }
}

TEST(AsciiCase, OnlyAsciiLettersChange) {
    // "[" comes directly after "Z" in ASCII, so it shows that the range ends at the right place.
    EXPECT_EQ(core::lowerAscii("ABC xyz \xC3\x84 [Z]"), "abc xyz \xC3\x84 [z]");
    EXPECT_TRUE(core::equalAsciiCaseless("/Media/USB", "/media/usb"));
    // The second bytes, 0x84 and 0xA4, differ by just 0x20, the distance between ASCII cases, so
    // folding without a check for letters would wrongly make them equal.
    EXPECT_FALSE(core::equalAsciiCaseless("\xC3\x84", "\xC3\xA4"));
    EXPECT_FALSE(core::equalAsciiCaseless("ab", "abc"));
}
