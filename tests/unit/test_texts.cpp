/*
 * Checks the short texts shown to the user: a window title made from an executable's path, an
 * error message closed with a full stop, and the words for a system error number. Each table pairs
 * an input with the exact text expected, and a failing row prints its input. The title and the
 * message are compared as Qt strings, so their expected values are decoded from UTF-8 first.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <cerrno>

#include "errors.h"
#include "title.h"

// The folder goes first, then everything from the first ".", and then all but the first character
// is lowered: "/opt/UPPER.EXE" becomes "UPPER.EXE", "UPPER", "Upper".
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
        EXPECT_EQ(applicationTitle(c.path), QString::fromUtf8(c.title)) << c.path;
}

// U+1D400 takes two UTF-16 units in a QString, and both must be kept as one character. The literal
// is split because "ABC" would otherwise be read as more hex digits of the escape.
TEST(ApplicationTitle, KeepsAFirstCharacterOutsideTheBasicPlane) {
    EXPECT_EQ(applicationTitle("/x/\xF0\x9D\x90\x80"
                               "ABC"),
              QString::fromUtf8("\xF0\x9D\x90\x80"
                                "abc"));
}

TEST(ApplicationTitle, AnUndecodableNameStillGivesATitle) {
    const QString t = applicationTitle(
        "/x/\xFF"
        "ABC.exe");
    // One unit stands for the undecodable byte, followed by "abc"; which character it is stays
    // open here.
    EXPECT_EQ(t.size(), 4);
    EXPECT_TRUE(t.endsWith(QStringLiteral("abc")));
}

// The last character's code is compared with that of "." (0x2E): "1" (0x31) gets a stop, ","
// (0x2C) does not. An empty message has no last character and stays empty.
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
    for (const auto& c : cases)
        EXPECT_EQ(errorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown))
            << c.message;
}

// Errors without words of their own show their number, here as Linux counts them.
TEST(ErrorText, ByMeaningOfTheSystemError) {
    const struct {
        int errnum;
        const char* text;
    } cases[] = {
        {ENOENT, "File not found"},
        {ENOTDIR, "Invalid filename"},
        {ENAMETOOLONG, "Invalid filename"},
        {ELOOP, "Invalid filename"},
        {EMFILE, "Too many open files"},
        {ENFILE, "Too many open files"},
        {EACCES, "File access denied"},
        {EPERM, "File access denied"},
        {ENOSPC, "Disk full"},
        {EIO, "I/O error 5"},
        {ENOMEDIUM, "I/O error 123"},
        {ESTALE, "I/O error 116"},
    };
    for (const auto& c : cases) EXPECT_EQ(sys::errorText(c.errnum), c.text) << c.errnum;
    EXPECT_STREQ(sys::EInOutError(EACCES).what(), "File access denied");
    // The number is kept beside the text, since EACCES and EPERM read the same.
    EXPECT_EQ(sys::EInOutError(EACCES).ErrorCode, EACCES);
}
