// SPDX-License-Identifier: MIT
// The core's text decisions with this system's own rules of case (the user locale's, via Qt).
#include <gtest/gtest.h>

#include "core/prefixsearch.h"
#include "core/title.h"
#include "textrules.h"

// The first character keeps its case and the rest is lowered, so "my" stays "my" while "LAUNCH"
// gives "Launch". A byte that is not UTF-8 becomes U+FFFD, the three bytes EF BF BD, and counts as
// that first character.
TEST(SystemTextRules, TheTitleIsLowerCasedByTheLocale) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/usr/bin/LAUNCH.EXE", "Launch"},
        {"/x/my.tool.exe", "my"},
        {"/x/ПРОГРАММА.bin", "Программа"},
        {"/x/ÉCOLE", "École"},
        {"/x/\xF0\x9D\x90\x80"
         "ABC",
         "\xF0\x9D\x90\x80"
         "abc"},
        {"/x/\xFF"
         "ABC.exe",
         "\xEF\xBF\xBD"
         "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::applicationTitle(c.path, core::PathStyle::Posix, sys::textRules()), c.title)
            << c.path;
}

TEST(SystemTextRules, CaseIsFoldedBeyondASCII) {
    const core::TextRules& rules = sys::textRules();
    EXPECT_TRUE(core::startsWithCaseless("\xC3\x84pfel", U"\u00E4P", rules));  // Äpfel
    EXPECT_TRUE(core::startsWithCaseless("ПАПКА", U"пап", rules));
    // Lower-casing would leave these apart, as Σ gives σ and ς stays ς; case folding takes both to
    // σ.
    EXPECT_TRUE(core::startsWithCaseless("\xCE\xA3", U"\u03C2", rules));  // Σ and ς
    EXPECT_FALSE(core::startsWithCaseless("Zeta", U"\u00E4", rules));
    EXPECT_EQ(rules.fold(U'K'), U'k');
    // By bytes "B" (0x42) would sort before "a" (0x61).
    EXPECT_LT(rules.collate("alpha", "Beta"), 0);
    // Names that differ only in case tie, so this comparison alone does not order them.
    EXPECT_EQ(rules.collate("Alpha", "alpha"), 0);
}
