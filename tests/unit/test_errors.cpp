// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cerrno>

#include "errors.h"

// Several system errors share one text. Those without a text of their own fall back to "I/O error"
// and the number, which on Linux is 5 for EIO, 116 for ESTALE and 123 for ENOMEDIUM.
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
    // The exception uses the same text and keeps the system's number unchanged for callers that
    // need to tell errors apart.
    EXPECT_STREQ(sys::EInOutError(EACCES).what(), "File access denied");
    EXPECT_EQ(sys::EInOutError(EACCES).ErrorCode, EACCES);
    // A volume that does not answer counts as stalled: the engine tries no fallback on it.
    EXPECT_TRUE(sys::EInOutError(ETIMEDOUT).stalled());
    EXPECT_FALSE(sys::EInOutError(ENOMEDIUM).stalled());
}
