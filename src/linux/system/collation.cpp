// SPDX-License-Identifier: MIT
#include "collation.h"

#include <unicode/ucol.h>
#include <unicode/uset.h>

#include <QLocale>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace sys {

namespace {

struct CloseCollator {
    void operator()(UCollator* c) const { ucol_close(c); }
};
struct CloseSet {
    void operator()(USet* s) const { uset_close(s); }
};

// A collator for one locale, caseless (secondary strength), with the primary weight rank of
// each printable ASCII character when that rank alone decides between ASCII names: no
// expansion of the locale and no contraction of two ASCII characters.
class Collator {
  public:
    explicit Collator(const std::string& locale) : locale_(locale) {
        if (locale == "C" || locale == "POSIX")
            return;
        UErrorCode status = U_ZERO_ERROR;
        coll_.reset(ucol_open(locale.c_str(), &status));
        if (U_FAILURE(status) || !coll_) {
            coll_.reset();
            return;
        }
        ucol_setStrength(coll_.get(), UCOL_SECONDARY);
        fast_ = asciiDecidesByRank();
    }
    const std::string& locale() const { return locale_; }

    // <0, 0, >0 as a before, equal to, after b under the collation alone.
    int compare(const char* a, const char* b) const {
        if (!coll_)
            return compareFolded(a, b);
        if (fast_) {
            for (std::size_t i = 0;; ++i) {
                const auto ca = static_cast<unsigned char>(a[i]);
                const auto cb = static_cast<unsigned char>(b[i]);
                if (ca == 0 || cb == 0) {
                    if (ca == cb)
                        return 0;
                    // A proper prefix comes first when what follows has a weight of its own.
                    const unsigned char next = ca ? ca : cb;
                    if (next < 0x80 && rank_[next] != 0)
                        return ca ? 1 : -1;
                    break;
                }
                if (ca >= 0x80 || cb >= 0x80 || rank_[ca] == 0 || rank_[cb] == 0)
                    break;
                if (rank_[ca] != rank_[cb]) {
                    // Unless a contraction with what follows could change the weight here.
                    if ((starts_[ca] && (static_cast<unsigned char>(a[i + 1]) & 0x80)) ||
                        (starts_[cb] && (static_cast<unsigned char>(b[i + 1]) & 0x80)))
                        break;
                    return rank_[ca] < rank_[cb] ? -1 : 1;
                }
            }
        }
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(coll_.get(), a, -1, b, -1, &status);
        return U_FAILURE(status) ? 0 : static_cast<int>(r);
    }

  private:
    static int compareFolded(const char* a, const char* b) {
        const auto fold = [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
        };
        for (std::size_t i = 0;; ++i) {
            const unsigned char ca = fold(static_cast<unsigned char>(a[i]));
            const unsigned char cb = fold(static_cast<unsigned char>(b[i]));
            if (ca != cb || ca == 0)
                return ca < cb ? -1 : ca > cb ? 1 : 0;
        }
    }

    bool asciiDecidesByRank() {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USet, CloseSet> contractions(uset_openEmpty());
        std::unique_ptr<USet, CloseSet> expansions(uset_openEmpty());
        ucol_getContractionsAndExpansions(coll_.get(), contractions.get(), expansions.get(), 1,
                                          &status);
        if (U_FAILURE(status))
            return false;
        for (UChar32 c = 0x20; c < 0x7F; ++c)
            if (uset_contains(expansions.get(), c))
                return false;
        std::array<UChar, 64> str{};
        for (int32_t i = 0; i < uset_getItemCount(contractions.get()); ++i) {
            UChar32 start = 0, end = 0;
            status = U_ZERO_ERROR;
            const int32_t len = uset_getItem(contractions.get(), i, &start, &end, str.data(),
                                             static_cast<int32_t>(str.size()), &status);
            if (U_FAILURE(status))
                return false;
            if (len == 0) {
                if (start < 0x80)
                    return false;
                continue;
            }
            // One that begins with an ASCII character and goes on with others (such as "l·")
            // leaves the rank alone unless such a character follows; two ASCII characters
            // together would change the order of plain ASCII names.
            const bool asciiFirst = str[0] < 0x80;
            for (int32_t k = 1; k < len; ++k)
                if (asciiFirst && str[static_cast<std::size_t>(k)] < 0x80)
                    return false;
            if (asciiFirst)
                starts_[str[0]] = true;
        }
        // Rank the printable characters by their primary weight; equal weights share a rank.
        std::unique_ptr<UCollator, CloseCollator> primary(ucol_clone(coll_.get(), &status));
        if (U_FAILURE(status) || !primary)
            return false;
        ucol_setStrength(primary.get(), UCOL_PRIMARY);
        std::array<UChar, 95> chars{};
        for (std::size_t i = 0; i < chars.size(); ++i) chars[i] = static_cast<UChar>(0x20 + i);
        const auto cmp = [&](UChar x, UChar y) {
            return ucol_strcoll(primary.get(), &x, 1, &y, 1);
        };
        std::stable_sort(chars.begin(), chars.end(),
                         [&](UChar x, UChar y) { return cmp(x, y) == UCOL_LESS; });
        rank_.fill(0);
        unsigned char rank = 0;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const UChar c = chars[i];
            if (ucol_strcoll(primary.get(), &c, 1, nullptr, 0) == UCOL_EQUAL)
                continue;  // ignorable: left to the collator
            if (rank == 0 || cmp(chars[i - 1], c) != UCOL_EQUAL)
                ++rank;
            rank_[c] = rank;
        }
        return true;
    }

    std::string locale_;
    std::unique_ptr<UCollator, CloseCollator> coll_;
    bool fast_ = false;
    std::array<unsigned char, 128> rank_{};
    std::array<bool, 128> starts_{};  // begins a contraction with a non-ASCII character
};

const Collator& collatorFor(const QLocale& locale) {
    static std::unique_ptr<Collator> cached;
    const std::string name =
        locale.language() == QLocale::C ? std::string("C") : locale.name().toStdString();
    if (!cached || cached->locale() != name)
        cached = std::make_unique<Collator>(name);
    return *cached;
}

// The order: the collation, then the bytes.
struct Order {
    const Collator* collator;
    bool operator()(const char* a, const char* b) const {
        const int c = collator->compare(a, b);
        return c != 0 ? c < 0 : std::strcmp(a, b) < 0;
    }
};

constexpr std::size_t kRun = 4096;

}  // namespace

void sortByCollation(NameTable& names) {
    names.sort(Order{&collatorFor(QLocale())});  // the user locale, unless set otherwise
    names.compact();
}

SortWhileFilling::SortWhileFilling(NameTable& names)
    : names_(names), collator_(&collatorFor(QLocale())) {}

void SortWhileFilling::pushRun(std::size_t end) {
    const Order order{static_cast<const Collator*>(collator_)};
    names_.sortRange(sorted_, end, order);
    runs_.emplace_back(sorted_, end - sorted_);
    sorted_ = end;
    // Merge while the newest run is at least as long as the one before: runs stay balanced.
    while (runs_.size() >= 2 && runs_.back().second >= runs_[runs_.size() - 2].second)
        mergeLastTwoRuns();
}

void SortWhileFilling::mergeLastTwoRuns() {
    const Order order{static_cast<const Collator*>(collator_)};
    const auto [start, length] = runs_[runs_.size() - 2];
    const std::size_t mid = start + length;
    const std::size_t to = mid + runs_.back().second;
    names_.mergeRanges(start, mid, to, order);
    runs_.pop_back();
    runs_.back().second = to - start;
}

void SortWhileFilling::more() {
    if (names_.size() - sorted_ >= kRun)
        pushRun(names_.size());
}

void SortWhileFilling::finish() {
    if (names_.size() > sorted_)
        pushRun(names_.size());
    while (runs_.size() >= 2) mergeLastTwoRuns();
    names_.compact();
}

NameTable sortedByCollation(const NameTable& names) {
    NameTable out = names;
    sortByCollation(out);
    return out;
}

}  // namespace sys
