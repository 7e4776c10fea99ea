/*
 * Turns typed characters into the entry to select, by one rule for lists and another for
 * drop-downs. Both rules first let startTyping() drop a stale prefix, then work out the new one
 * and scan the entries in order through firstMatch(). The prefix and the time of the last key
 * persist between calls.
 */
#include "prefixsearch.h"

#include <algorithm>

#include "path.h"

namespace {

char16_t foldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

bool startsWithCaseless(std::string_view text, const QString& prefix) {
    // Fast path for the usual case: an ASCII prefix against ASCII text.
    std::size_t i = 0;
    for (; i < static_cast<std::size_t>(prefix.size()); ++i) {
        const char16_t p = prefix[static_cast<qsizetype>(i)].unicode();
        // Running out of text only leaves the fast path; the decoded form below decides.
        if (p >= 0x80 || i >= text.size() || static_cast<unsigned char>(text[i]) >= 0x80)
            break;
        if (foldAscii(p) != foldAscii(static_cast<char16_t>(text[i])))
            return false;
    }
    if (i == static_cast<std::size_t>(prefix.size()))
        return true;
    // Each UTF-16 unit of the prefix stands for at most four bytes of UTF-8.
    const std::size_t enough = std::min(text.size(), static_cast<std::size_t>(prefix.size()) * 4);
    return sys::displayName(text.substr(0, enough)).startsWith(prefix, Qt::CaseInsensitive);
}

void PrefixSearch::startTyping(std::int64_t ms) {
    // A gap of exactly 500 ms already clears the prefix; 499 keeps it.
    if (last_ && ms - *last_ >= kResetMs)
        prefix_.clear();
    last_ = ms;
}

std::optional<std::size_t> PrefixSearch::firstMatch(const QString& prefix,
                                                    const SearchEntries& entries) {
    for (std::size_t i = 0; i < entries.count; ++i)
        if (startsWithCaseless(entries.text(i), prefix))
            return i;
    return std::nullopt;
}

SearchResult PrefixSearch::typeInList(char32_t ch, std::int64_t ms, const SearchEntries& entries) {
    startTyping(ms);
    if (ch == kBackspace) {
        // A character beyond U+FFFF takes two UTF-16 units; removing one would leave half a pair.
        if (!prefix_.isEmpty())
            prefix_.chop(prefix_.back().isLowSurrogate() ? 2 : 1);
    } else {
        prefix_ += QString::fromUcs4(&ch, 1);
    }
    SearchResult r;
    if (prefix_.isEmpty()) {
        if (entries.count > 0)
            r.select = 0;
        return r;
    }
    // The character stays in the prefix even without a match, so later ones keep failing until
    // Backspace or the time limit.
    r.select = firstMatch(prefix_, entries);
    r.consumed = ch != kBackspace && ch != kEnter && ch != kEscape;
    return r;
}

SearchResult PrefixSearch::typeInDropDown(char32_t ch, std::int64_t ms,
                                          const SearchEntries& entries) {
    startTyping(ms);
    SearchResult r;
    if (ch == kBackspace) {
        if (!prefix_.isEmpty())
            prefix_.chop(prefix_.back().isLowSurrogate() ? 2 : 1);
        r.consumed = true;
        return r;
    }
    if (ch == kTab || ch == kEscape)
        return r;
    // Built aside so that a failed search leaves prefix_ alone: with only "src" listed, "s" then
    // "x" keeps "s", and "r" still matches.
    const QString candidate = prefix_ + QString::fromUcs4(&ch, 1);
    r.select = firstMatch(candidate, entries);
    if (r.select) {
        prefix_ = candidate;
        r.consumed = true;
    }
    return r;
}
