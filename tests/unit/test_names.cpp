// SPDX-License-Identifier: MIT
// Names as Qt draws them: the core's rule (tested in tests/core), decoded for Qt, and its table
// of format characters against ICU's.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "core/names.h"
#include "path.h"

namespace {

TEST(DisplayName, QtDrawsTheCoresText) {
    EXPECT_EQ(sys::displayName("\xf0\x9f\x93\x84 a\nb\xff"),
              QString::fromUtf16(u"\U0001F4C4 a\\x0ab\\xff"));
}

// Every character ICU counts as a format character (Cf) is drawn by its code.
TEST(FormatCharacters, AgreeWithIcu) {
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (u_charType(c) == U_FORMAT_CHAR) {
            EXPECT_TRUE(core::isFormatCharacter(static_cast<char32_t>(c))) << std::hex << c;
        }
    }
}

}  // namespace
