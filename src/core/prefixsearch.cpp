// SPDX-License-Identifier: MIT
#include "prefixsearch.h"

#include "prefixindex.h"

namespace core {

// Finds the first list entry that begins with a typed prefix and keeps that prefix between
// keystrokes. Both typing methods first let startTyping drop a stale prefix, then edit it and pass
// it to firstMatch. That function folds the prefix once and takes the quickest route it can: the
// index, the container's own scan, or a call per entry. The routes report a miss as an index at or
// past the count, which becomes nullopt.
std::optional<std::size_t> firstMatch(std::u32string_view prefix, const SearchEntries& entries,
                                      const TextRules& rules, std::size_t from) {
    if (from >= entries.count)
        return std::nullopt;
    if (prefix.empty())
        return from;
    std::u32string folded(prefix);
    for (char32_t& c : folded) c = rules.fold(c);
    // The index answers only for a search from the first entry, and a differing count means it
    // does not cover this list.
    if (entries.index && from == 0 && entries.index->count() == entries.count) {
        const std::size_t i = entries.index->first(folded, entries, rules);
        return i < entries.count ? std::optional<std::size_t>(i) : std::nullopt;
    }
    if (entries.scan) {
        const std::size_t i = entries.scan(entries.context, from, folded, rules);
        return i < entries.count ? std::optional<std::size_t>(i) : std::nullopt;
    }
    for (std::size_t i = from; i < entries.count; ++i) {
        const std::string_view text = entries.text(entries.context, i);
        if (mayBeginWith(text, folded[0]) && startsWithFolded(text, folded, rules))
            return i;
    }
    return std::nullopt;
}

void PrefixSearch::startTyping(std::int64_t ms) {
    // The pause is measured from the previous key, matched or not: after a key at 1000, one at
    // 1499 extends the prefix and one at 1500 starts afresh.
    if (last_ && ms - *last_ >= kResetMs)
        prefix_.clear();
    last_ = ms;
}

SearchResult PrefixSearch::typeInList(char32_t ch, std::int64_t ms, const SearchEntries& entries) {
    startTyping(ms);
    if (ch == kBackspace) {
        if (!prefix_.empty())
            prefix_.pop_back();
    } else {
        prefix_ += ch;
    }
    SearchResult r;
    if (prefix_.empty()) {
        if (entries.count > 0)
            r.select = 0;
        return r;
    }
    r.select = firstMatch(prefix_, entries, *rules_);
    // Consumption does not depend on a match, so a character that finds nothing is still consumed
    // and stays in the prefix.
    r.consumed = ch != kBackspace && ch != kEnter && ch != kEscape;
    return r;
}

SearchResult PrefixSearch::typeInDropDown(char32_t ch, std::int64_t ms,
                                          const SearchEntries& entries) {
    startTyping(ms);
    SearchResult r;
    if (ch == kBackspace) {
        if (!prefix_.empty())
            prefix_.pop_back();
        r.consumed = true;
        return r;
    }
    if (ch == kTab || ch == kEscape)
        return r;
    // Searching with a copy leaves prefix_ untouched when nothing matches.
    std::u32string candidate = prefix_ + ch;
    r.select = firstMatch(candidate, entries, *rules_);
    if (r.select) {
        prefix_ = std::move(candidate);
        r.consumed = true;
    }
    return r;
}

}  // namespace core
