// SPDX-License-Identifier: MIT
#include "prefixindex.h"

#include <algorithm>

namespace core {

namespace {

constexpr std::size_t kBlock = 256;
constexpr int kPerKey = 3;  // code points in one sort key, 21 bits each

// The folded code point at `pos` of `text`, advancing `pos`; 0 at the end.
char32_t foldedAt(std::string_view text, std::size_t& pos, const TextRules& rules) {
    if (pos >= text.size())
        return 0;
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
        ++pos;
        return foldAscii(static_cast<char32_t>(b));
    }
    return rules.fold(decodeUtf8(text, pos));
}

struct Item {
    std::uint64_t key;
    std::uint32_t index;
};

// The key of code points [kPerKey * depth, kPerKey * (depth + 1)) of the folded text: each one
// plus one (0 marks the end), so that a shorter text comes first.
std::uint64_t keyAt(std::string_view text, std::size_t depth, const TextRules& rules) {
    std::size_t pos = 0;
    for (std::size_t skip = kPerKey * depth; skip > 0 && pos < text.size(); --skip)
        foldedAt(text, pos, rules);
    std::uint64_t key = 0;
    for (int k = 0; k < kPerKey; ++k) {
        const bool end = pos >= text.size();
        const char32_t c = foldedAt(text, pos, rules);
        key = key << 21 | (end ? 0 : (static_cast<std::uint64_t>(c) + 1) & 0x1FFFFF);
    }
    return key;
}

// Sorts items by folded text from code point kPerKey * depth on, then by list position.
void sortFrom(Item* begin, Item* end, std::size_t depth, const SearchEntries& entries,
              const TextRules& rules, const std::atomic<bool>* stop) {
    for (Item* i = begin; i != end; ++i)
        i->key = keyAt(entries.text(entries.context, i->index), depth, rules);
    std::sort(begin, end, [](const Item& a, const Item& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
    for (Item* i = begin; i != end;) {
        if (stop && stop->load(std::memory_order_relaxed))
            return;
        Item* j = i + 1;
        while (j != end && j->key == i->key) ++j;
        // Texts that go on beyond this key are told apart by the next one.
        if (j - i > 1 && (i->key & 0x1FFFFF) != 0)
            sortFrom(i, j, depth + 1, entries, rules, stop);
        i = j;
    }
}

// Below, at or above 0 as the folded text is before `folded`, begins with it, or is after it.
int comparePrefix(std::string_view text, std::u32string_view folded, const TextRules& rules) {
    std::size_t pos = 0;
    for (const char32_t p : folded) {
        if (pos >= text.size())
            return -1;
        const char32_t c = foldedAt(text, pos, rules);
        if (c != p)
            return c < p ? -1 : 1;
    }
    return 0;
}

}  // namespace

PrefixIndex::PrefixIndex(const SearchEntries& entries, const TextRules& rules,
                         const std::atomic<bool>* stop) {
    std::vector<Item> items(entries.count);
    for (std::size_t i = 0; i < entries.count; ++i)
        items[i] = Item{0, static_cast<std::uint32_t>(i)};
    sortFrom(items.data(), items.data() + items.size(), 0, entries, rules, stop);
    byFolded_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) byFolded_[i] = items[i].index;
    items = {};
    blockLeast_.resize((byFolded_.size() + kBlock - 1) / kBlock);
    for (std::size_t b = 0; b < blockLeast_.size(); ++b) {
        const auto from = byFolded_.begin() + static_cast<std::ptrdiff_t>(b * kBlock);
        const auto to = byFolded_.begin() +
                        static_cast<std::ptrdiff_t>(std::min(byFolded_.size(), (b + 1) * kBlock));
        blockLeast_[b] = *std::min_element(from, to);
    }
}

std::size_t PrefixIndex::first(std::u32string_view folded, const SearchEntries& entries,
                               const TextRules& rules) const {
    const auto text = [&](std::uint32_t i) { return entries.text(entries.context, i); };
    const auto lo = std::partition_point(byFolded_.begin(), byFolded_.end(), [&](std::uint32_t i) {
        return comparePrefix(text(i), folded, rules) < 0;
    });
    const auto hi = std::partition_point(lo, byFolded_.end(), [&](std::uint32_t i) {
        return comparePrefix(text(i), folded, rules) == 0;
    });
    // The least position in [lo, hi): whole blocks by their least, the rest one by one.
    std::size_t a = static_cast<std::size_t>(lo - byFolded_.begin());
    const std::size_t b = static_cast<std::size_t>(hi - byFolded_.begin());
    std::size_t least = entries.count;
    while (a < b && a % kBlock != 0) least = std::min<std::size_t>(least, byFolded_[a++]);
    for (; a + kBlock <= b; a += kBlock)
        least = std::min<std::size_t>(least, blockLeast_[a / kBlock]);
    for (; a < b; ++a) least = std::min<std::size_t>(least, byFolded_[a]);
    return least;
}

void PrefixIndexInBackground::build(const SearchEntries& entries, const TextRules& rules) {
    reset();
    if (entries.count < kLeast)
        return;
    thread_ = std::thread([this, entries, &rules] {
        PrefixIndex index(entries, rules, &stop_);
        // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): `this` joins the thread, never null
        if (stop_.load())
            return;
        index_ = std::move(index);
        ready_.store(true, std::memory_order_release);
    });
}

void PrefixIndexInBackground::reset() {
    stop_.store(true);
    if (thread_.joinable())
        thread_.join();
    stop_.store(false);
    ready_.store(false);
    index_ = PrefixIndex();
}

}  // namespace core
