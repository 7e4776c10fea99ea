// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/prefixsearch.h"
#include "rules.h"

using core::kBackspace;
using core::kEnter;
using core::kEscape;
using core::kTab;

namespace {

struct Key {
    char32_t ch;
    std::int64_t ms;
    std::optional<std::size_t> select;  // expected selection, if the key selects
    bool consumed;
};

const std::vector<std::string> kNames = {"Alpha", "alps", "Beta", "beta.txt", "Ölfass", "Zeta"};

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
    play("backspace to empty selects the first entry", false,
         {{'z', 0, 5, true}, {kBackspace, 10, 0, false}, {kBackspace, 20, 0, false}});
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
    play("no match passes the key on and keeps the prefix", true,
         {{'b', 0, 2, true}, {'q', 10, std::nullopt, false}, {'e', 20, 2, true}});
    play("backspace is consumed and selects nothing", true,
         {{'z', 0, 5, true}, {kBackspace, 10, std::nullopt, true}, {'a', 20, 0, true}});
    play("tab and esc leave the prefix alone", true,
         {{'b', 0, 2, true},
          {kTab, 10, std::nullopt, false},
          {kEscape, 20, std::nullopt, false},
          {'e', 30, 2, true}});
    play("timeout", true, {{'b', 0, 2, true}, {'z', 500, 5, true}});
}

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
    for (const auto& c : cases) {
        EXPECT_EQ(core::firstMatch(c.prefix, byText, coretest::rules()), c.match);
        EXPECT_EQ(core::firstMatch(c.prefix, byContainer, coretest::rules()), c.match);
    }
    EXPECT_EQ(core::firstMatch(U"k", byContainer, coretest::rules(), 2), 2u);
    EXPECT_EQ(core::firstMatch(U"k", byContainer, coretest::rules(), 5), std::nullopt);
}
