// Selecting an entry of a list by typing the beginning of its text.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// Whether UTF-8 text begins with `prefix`, compared without regard to case.
bool startsWithCaseless(std::string_view text, const QString& prefix);

// Characters as typed; the keys that reach the search as characters of their own.
constexpr char32_t kBackspace = 0x08;
constexpr char32_t kTab = 0x09;
constexpr char32_t kEnter = 0x0D;
constexpr char32_t kEscape = 0x1B;

struct SearchResult {
    std::optional<std::size_t> select;  // the entry to select, if any
    bool consumed = false;              // false: the key goes on to the control's own handling
};

// The entries being searched: their count and the text of each, in list order.
struct SearchEntries {
    std::size_t count;
    std::function<std::string_view(std::size_t)> text;
};

// The search prefix of a list: typing more than 500 ms after the last character starts afresh.
class PrefixSearch {
  public:
    static constexpr std::int64_t kResetMs = 500;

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

    const QString& prefix() const { return prefix_; }

  private:
    void startTyping(std::int64_t ms);
    static std::optional<std::size_t> firstMatch(const QString& prefix,
                                                 const SearchEntries& entries);

    QString prefix_;
    std::optional<std::int64_t> last_;
};
