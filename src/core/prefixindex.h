// SPDX-License-Identifier: MIT
// An index for the prefix search of a long list: the entries in the order of their folded
// texts (compared code point by code point), so that the entries beginning with a prefix lie
// together and are found by binary search, and the least list position in each block of that
// order, so that the first of them in list order is found without looking at each.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

#include "prefixsearch.h"

namespace core {

class PrefixIndex {
  public:
    PrefixIndex() = default;
    // Over entries in list order; they must not change while the index is used. `stop`, when
    // given and set meanwhile, cuts the build short (the index is then not to be used).
    PrefixIndex(const SearchEntries& entries, const TextRules& rules,
                const std::atomic<bool>* stop = nullptr);

    std::size_t count() const { return byFolded_.size(); }
    // The first entry in list order whose text begins with `folded` (non-empty, characters
    // folded by `rules`), or count() when none does: what SearchEntries' scan gives from 0.
    std::size_t first(std::u32string_view folded, const SearchEntries& entries,
                      const TextRules& rules) const;

  private:
    std::vector<std::uint32_t> byFolded_;    // list positions, by folded text, then position
    std::vector<std::uint32_t> blockLeast_;  // least list position in each block of byFolded_
};

// An index built on a thread of its own for a list that has just been filled; until it is
// there, the search goes through the entries one by one, with the same result.
class PrefixIndexInBackground {
  public:
    // Lists shorter than this are searched quickly enough one by one.
    static constexpr std::size_t kLeast = 20000;

    PrefixIndexInBackground() = default;
    PrefixIndexInBackground(const PrefixIndexInBackground&) = delete;
    PrefixIndexInBackground& operator=(const PrefixIndexInBackground&) = delete;
    ~PrefixIndexInBackground() { reset(); }

    // Starts the index over `entries`, which must stay as they are until reset().
    void build(const SearchEntries& entries, const TextRules& rules);
    // Stops and drops the index: before its entries change.
    void reset();
    // The index once it is built, or nullptr.
    const PrefixIndex* ready() const {
        return ready_.load(std::memory_order_acquire) ? &index_ : nullptr;
    }

  private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ready_{false};
    PrefixIndex index_;
};

}  // namespace core
