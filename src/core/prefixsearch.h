// SPDX-License-Identifier: MIT
// Selecting an entry of a list by typing the beginning of its text. Entry texts are UTF-8,
// typed characters UTF-32 code points; case is folded by the platform's rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text.h"

namespace core {

// Characters as typed; the keys that reach the search as characters of their own.
constexpr char32_t kBackspace = 0x08;
constexpr char32_t kTab = 0x09;
constexpr char32_t kEnter = 0x0D;
constexpr char32_t kEscape = 0x1B;

struct SearchResult {
    std::optional<std::size_t> select;  // the entry to select, if any
    bool consumed = false;              // false: the key goes on to the control's own handling
};

// Whether an entry's text may begin with a prefix whose first character, folded, is `first`:
// false only when its first byte already rules it out (an ASCII character folds to an ASCII
// one), so that most entries are passed over without decoding.
inline bool mayBeginWith(std::string_view text, char32_t first) {
    if (text.empty())
        return false;
    const auto b = static_cast<unsigned char>(text[0]);
    if (b >= 0x80)
        return true;
    return first < 0x80 && static_cast<char32_t>(foldAscii(static_cast<char>(b))) == first;
}

// The entries being searched, in list order: their count, and the text of each through a plain
// function and a context pointer (one indirect call per entry looked at). Entries made with
// of() are searched by a loop made for their container, without a call per entry.
class PrefixIndex;

struct SearchEntries {
    using Text = std::string_view (*)(const void* context, std::size_t i);
    // The first entry from `from` on that begins with the folded, non-empty prefix, or count.
    using Scan = std::size_t (*)(const void* context, std::size_t from, std::u32string_view folded,
                                 const TextRules& rules);

    std::size_t count = 0;
    const void* context = nullptr;
    Text text = nullptr;
    Scan scan = nullptr;  // optional
    // Optional: an index over these entries (prefixindex.h), which then answers a search
    // from the first entry without going through them.
    const PrefixIndex* index = nullptr;

    // Entries held in any container with size() and operator[] (std::vector<std::string>, a
    // name table ...), which must outlive the search call.
    template <class Container>
    static SearchEntries of(const Container& c) {
        return SearchEntries{
            c.size(), &c,
            [](const void* p, std::size_t i) {
                return std::string_view((*static_cast<const Container*>(p))[i]);
            },
            [](const void* p, std::size_t from, std::u32string_view folded,
               const TextRules& rules) {
                const Container& names = *static_cast<const Container*>(p);
                const std::size_t n = names.size();
                for (std::size_t i = from; i < n; ++i) {
                    const std::string_view entry(names[i]);
                    if (mayBeginWith(entry, folded[0]) && startsWithFolded(entry, folded, rules))
                        return i;
                }
                return n;
            }};
    }
};

// The first entry, from `from` on, whose text begins with `prefix` without regard to case.
std::optional<std::size_t> firstMatch(std::u32string_view prefix, const SearchEntries& entries,
                                      const TextRules& rules, std::size_t from = 0);

// The search prefix of a list: typing 500 ms or more after the last character starts afresh.
class PrefixSearch {
  public:
    static constexpr std::int64_t kResetMs = 500;

    explicit PrefixSearch(const TextRules& rules) : rules_(&rules) {}

    // List-box rule: Backspace removes the last character and every other character (Enter and
    // Esc too) is appended; an empty prefix selects the first entry, otherwise the first entry
    // that begins with the prefix, and when none does the selection stays. After a search with
    // a non-empty prefix the character is consumed, except Backspace, Enter and Esc.
    SearchResult typeInList(char32_t ch, std::int64_t ms, const SearchEntries& entries);

    // Drop-down rule: Backspace removes the last character, is consumed and selects nothing;
    // Tab and Esc leave the prefix alone and go on. Any other character selects the first entry
    // that begins with the prefix and that character and is consumed, the prefix growing by it;
    // when no entry does, the prefix stays and the character goes on.
    SearchResult typeInDropDown(char32_t ch, std::int64_t ms, const SearchEntries& entries);

    // The prefix as typed.
    const std::u32string& prefix() const { return prefix_; }

  private:
    void startTyping(std::int64_t ms);

    const TextRules* rules_;
    std::u32string prefix_;
    std::optional<std::int64_t> last_;
};

}  // namespace core
