// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/prefixindex.h"
#include "core/prefixsearch.h"
#include "rules.h"

using core::kBackspace;
using core::kEnter;
using core::kEscape;
using core::kTab;

namespace {

// The time is a moment on one clock for the whole sequence, not a wait since the last key: 0, 499,
// 999 means gaps of 499 and 500 ms. The two expectations are independent, since a key can select
// an entry and still not be consumed, as Backspace does in a list.
struct Key {
    char32_t ch;
    std::int64_t ms;
    std::optional<std::size_t> select;  // expected selection, if the key selects
    bool consumed;
};

// Expected selections are positions in this list, so reordering it changes the numbers in the
// tests. Beta stands before beta.txt so that "beta" stops at 2 and only the full stop moves on to
// 3.
const std::vector<std::string> kNames = {"Alpha", "alps", "Beta", "beta.txt", "Ölfass", "Zeta"};

// One search object takes the whole sequence, so the prefix and the time of the last key carry
// over from key to key. Each call starts with an empty prefix.
void play(const char* name, bool dropDown, const std::vector<Key>& keys,
          const std::vector<std::string>& names = kNames) {
    core::PrefixSearch search(coretest::rules());
    const auto entries = core::SearchEntries::of(names);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const Key& key = keys[k];
        const core::SearchResult r = dropDown ? search.typeInDropDown(key.ch, key.ms, entries)
                                              : search.typeInList(key.ch, key.ms, entries);
        EXPECT_EQ(r.select, key.select) << name << ", key " << k;
        EXPECT_EQ(r.consumed, key.consumed) << name << ", key " << k;
    }
}

bool startsWithCaseless(std::string_view text, std::u32string_view prefix) {
    return core::startsWithCaseless(text, prefix, coretest::rules());
}

}  // namespace

TEST(ListSearch, KeystrokeSequences) {
    play("prefix grows without regard to case", false,
         {{'a', 0, 0, true}, {'L', 100, 0, true}, {'p', 200, 0, true}, {'s', 300, 1, true}});
    // The e still extends b to "be" after 499 ms. The z comes exactly 500 ms after the e and must
    // start a new prefix, because "bez" would match nothing.
    play("500 ms or more starts afresh", false,
         {{'b', 0, 2, true}, {'e', 499, 2, true}, {'z', 999, 5, true}});
    play("no match keeps the selection", false,
         {{'q', 0, std::nullopt, true}, {'x', 10, std::nullopt, true}});
    play("backspace shortens and goes on", false,
         {{'b', 0, 2, true},
          {'e', 10, 2, true},
          {'t', 20, 2, true},
          {'a', 30, 2, true},
          {'.', 40, 3, true},
          {kBackspace, 50, 2, false}});
    // With the prefix empty, every text matches and the first entry wins. A further Backspace
    // finds nothing to remove and gives the same answer.
    play("backspace to empty selects the first entry", false,
         {{'z', 0, 5, true}, {kBackspace, 10, 0, false}, {kBackspace, 20, 0, false}});
    // Enter becomes part of the prefix, so the e that follows, which would make "be" without it,
    // finds nothing. Esc arrives 580 ms after the e and so stands alone in a new prefix, which no
    // entry begins with.
    play("enter and esc join the prefix and go on", false,
         {{'b', 0, 2, true},
          {kEnter, 10, std::nullopt, false},
          {'e', 20, std::nullopt, true},
          {kEscape, 600, std::nullopt, false}});
    play("non-ASCII prefix, caseless", false, {{U'ö', 0, 4, true}, {'L', 10, 4, true}});
    play("empty list", false, {{'a', 0, std::nullopt, true}, {kBackspace, 10, std::nullopt, false}},
         {});
}

TEST(DropDownSearch, KeystrokeSequences) {
    play("letter by letter", true, {{'b', 0, 2, true}, {'E', 10, 2, true}, {'t', 20, 2, true}});
    // The q is dropped from the prefix, so e makes "be" and selects 2. Had q stayed, or had it
    // cleared the prefix, e would find nothing.
    play("no match passes the key on and keeps the prefix", true,
         {{'b', 0, 2, true}, {'q', 10, std::nullopt, false}, {'e', 20, 2, true}});
    // The a shows that Backspace really removed the z: "za" would match no entry, "a" matches the
    // first.
    play("backspace is consumed and selects nothing", true,
         {{'z', 0, 5, true}, {kBackspace, 10, std::nullopt, true}, {'a', 20, 0, true}});
    play("tab and esc leave the prefix alone", true,
         {{'b', 0, 2, true},
          {kTab, 10, std::nullopt, false},
          {kEscape, 20, std::nullopt, false},
          {'e', 30, 2, true}});
    play("timeout", true, {{'b', 0, 2, true}, {'z', 500, 5, true}});
}

// C comes 600 ms after d and starts afresh; the colon then makes "C:", which still matches entry
// 1.
TEST(DropDownSearch, DriveEntriesByLetter) {
    const std::vector<std::string> drives = {"a:", "c: [system]", "d: []", "x: \\\\server\\share"};
    play("typing a drive's letter goes to that drive", true,
         {{'d', 0, 2, true},
          {'C', 600, 1, true},
          {':', 610, 1, true},
          {'q', 620, std::nullopt, false}},
         drives);
}

TEST(StartsWithCaseless, DecodesOnlyWhatItNeeds) {
    EXPECT_TRUE(startsWithCaseless("README.md", U"read"));
    EXPECT_FALSE(startsWithCaseless("RE", U"read"));
    EXPECT_TRUE(startsWithCaseless("\xC3\x84pfel", U"\u00E4p"));  // Ä vs ä
    // Each byte that is no UTF-8 decodes to U+FFFD, so a prefix of one such mark matches the first
    // byte.
    EXPECT_TRUE(startsWithCaseless("\xFF\xFEname", U"\uFFFD"));   // drawn as marks
    EXPECT_TRUE(startsWithCaseless("anything", U""));
}

TEST(ListSearch, EntriesReadOneByOneGiveTheSameAnswers) {
    // Entries given only by a function for each text (no container loop), against the same
    // names as a container.
    const std::vector<std::string> names = {
        "Alpha",
        "\xE2\x84\xAA"  // NOLINT(bugprone-suspicious-missing-comma): ends the \x escape
        "elvin",
        "Kelvin", "\xFF", ""};
    // The function reaches the names only through the untyped pointer, so its cast must name the
    // very type that &names has. The views it returns point into names, which has to outlive the
    // searches.
    const core::SearchEntries byText{
        names.size(), &names,
        [](const void* p, std::size_t i) {
            return std::string_view((*static_cast<const std::vector<std::string>*>(p))[i]);
        },
        nullptr};
    const core::SearchEntries byContainer = core::SearchEntries::of(names);
    const struct {
        std::u32string prefix;
        std::optional<std::size_t> match;
    } cases[] = {
        {U"a", 0}, {U"K", 1}, {U"\u212A", 1}, {U"ke", 1}, {U"x", {}}, {U"\uFFFD", 3}, {U"", 0},
    };
    // The Kelvin sign folds to k, so "K", "ke" and the sign itself all stop at entry 1, before the
    // plain "Kelvin" at 2.
    for (const auto& c : cases) {
        EXPECT_EQ(core::firstMatch(c.prefix, byText, coretest::rules()), c.match);
        EXPECT_EQ(core::firstMatch(c.prefix, byContainer, coretest::rules()), c.match);
    }
    EXPECT_EQ(core::firstMatch(U"k", byContainer, coretest::rules(), 2), 2u);
    // Starting at the number of entries leaves nothing to search, which is no match and not an
    // error.
    EXPECT_EQ(core::firstMatch(U"k", byContainer, coretest::rules(), 5), std::nullopt);
}

TEST(PrefixIndex, FindsWhatTheScanFindsForEveryPrefix) {
    // A list in an order of its own (not that of the folded texts): case twins far apart,
    // letters that fold to another (the Kelvin sign, Ё), texts that are prefixes of others,
    // long shared beginnings, bytes that are no UTF-8, an empty text. Every beginning of every
    // text, and some that begin none, gives the scan's answer through the index.
    std::vector<std::string> names;
    const char* stems[] = {"IMG_2023_", "img_2023_", "Отчёт ", "ОТЧЁТ ", "отчет ", "\xE2\x84\xAA",
                           "k",         "K",         "\xFF",   "\xC3",   "é",      "É",
                           "e",         "ё",         "Ё",      "",       "ab",     "a"};
    // A fixed seed and wrapping unsigned arithmetic give the same names on each run, so a failing
    // prefix can be reproduced.
    std::uint32_t h = 7;
    for (int i = 0; i < 3000; ++i) {
        std::string name;
        for (int k = 0, pieces = 1 + i % 4; k < pieces; ++k) {
            h = h * 1664525u + 1013904223u;
            name += stems[(h >> 8) % (sizeof stems / sizeof stems[0])];
        }
        // Every fifth name gets no number. At i = 20 the name is one bare stem, which yields
        // duplicates, beginnings of other names and empty texts.
        names.push_back(name + (i % 5 ? std::to_string(h % 97) : std::string()));
    }
    const core::SearchEntries scan = core::SearchEntries::of(names);
    const core::PrefixIndex index(scan, coretest::rules());
    // The copy is taken before the index is attached, so scan goes on without one and supplies the
    // reference answers.
    core::SearchEntries indexed = scan;
    indexed.index = &index;
    std::vector<std::u32string> prefixes = {U"zzz", U"\u212Ax", U"отчётъ", U"img_2024"};
    for (const std::string& name : names) {
        // Prefixes are cut from decoded text, so no cut falls inside a multi-byte character.
        // Twelve characters reach past the nine of "img_2023_" into the next piece.
        const std::u32string text = core::toUtf32(name);
        for (std::size_t n = 1; n <= text.size() && n <= 12; ++n)
            prefixes.push_back(text.substr(0, n));
    }
    for (const std::u32string& prefix : prefixes)
        ASSERT_EQ(core::firstMatch(prefix, indexed, coretest::rules()),
                  core::firstMatch(prefix, scan, coretest::rules()))
            << core::toUtf8(prefix);
    // A search from further on goes through the entries.
    EXPECT_EQ(core::firstMatch(U"k", indexed, coretest::rules(), 2),
              core::firstMatch(U"k", scan, coretest::rules(), 2));
}

TEST(PrefixIndex, BuiltInTheBackgroundForLongListsOnly) {
    // With the "a" added below, the list has kLeast - 1 names; the later "A" brings it to exactly
    // kLeast, the first length that gets an index.
    std::vector<std::string> names(core::PrefixIndexInBackground::kLeast - 2, "b");
    names.push_back("a");  // one name short of an index
    core::PrefixIndexInBackground background;
    background.build(core::SearchEntries::of(names), coretest::rules());
    EXPECT_EQ(background.ready(), nullptr);  // searched one by one
    names.push_back("A");
    background.build(core::SearchEntries::of(names), coretest::rules());
    while (!background.ready()) std::this_thread::yield();
    // The entries are taken again from names after it has grown. "a" and "A" are the last two and
    // match alike, so the index must give the earlier, at size - 2.
    core::SearchEntries indexed = core::SearchEntries::of(names);
    indexed.index = background.ready();
    EXPECT_EQ(core::firstMatch(U"a", indexed, coretest::rules()), names.size() - 2);
    background.reset();
    EXPECT_EQ(background.ready(), nullptr);
}
