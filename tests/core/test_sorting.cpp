// SPDX-License-Identifier: MIT
// Sorting a table while it fills, without any system collation: test keys that are deliberately
// coarse (the first byte only, then a folded copy kept in the run's arena), so that most
// comparisons go past the key to the names themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/sorting.h"

namespace {

std::string folded(std::string_view name) {
    std::string f(name);
    for (char& c : f)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return f;
}

// The order the test keys give: by the first byte, then without regard to ASCII case, then by
// the bytes.
bool referenceBefore(const std::string& a, const std::string& b) {
    const int fa = a.empty() ? -1 : static_cast<unsigned char>(a[0]);
    const int fb = b.empty() ? -1 : static_cast<unsigned char>(b[0]);
    if (fa != fb)
        return fa < fb;
    const std::string x = folded(a), y = folded(b);
    return x != y ? x < y : a < b;
}

// Threads other than the test's own that have made keys and not yet ended.
std::atomic<int> liveKeyThreads{0};
const std::thread::id testThread = std::this_thread::get_id();

struct ThreadMark {
    ThreadMark() { ++liveKeyThreads; }
    ~ThreadMark() { --liveKeyThreads; }
    ThreadMark(const ThreadMark&) = delete;
    ThreadMark& operator=(const ThreadMark&) = delete;
};

// What the keys saw, shared by the copies of one key maker.
struct Seen {
    std::atomic<int> made{0};           // keys made
    std::atomic<int> elsewhere{0};      // of them, on another thread than the test's
    std::atomic<int> tieBreaks{0};      // comparisons the keys left to the names
    std::string poison;                 // a name whose key cannot be made
    bool outOfMemory = false;           // what that name raises: bad_alloc, or a runtime_error
    std::promise<void> firstElsewhere;  // set when the first key is made on another thread
    std::atomic<bool> announced{false};
};

struct TestKeys {
    struct Key {
        unsigned char first;
        bool empty;
        const unsigned char* fold;  // in the run's arena
        std::uint32_t size;
    };
    std::shared_ptr<Seen> seen;

    Key key(std::string_view name, core::SortArena& arena) const {
        ++seen->made;
        if (std::this_thread::get_id() != testThread) {
            thread_local ThreadMark mark;
            ++seen->elsewhere;
            if (!seen->announced.exchange(true))
                seen->firstElsewhere.set_value();
        }
        if (!seen->poison.empty() && name == seen->poison) {
            if (seen->outOfMemory)
                throw std::bad_alloc();
            throw std::runtime_error("no key for " + std::string(name));
        }
        const std::string f = folded(name);
        return Key{
            name.empty() ? static_cast<unsigned char>(0) : static_cast<unsigned char>(name[0]),
            name.empty(), arena.keep(f.data(), f.size()), static_cast<std::uint32_t>(f.size())};
    }
    int order(const Key& a, const Key& b) const {
        if (a.empty != b.empty)
            return a.empty ? -1 : 1;
        if (a.first != b.first)
            return a.first < b.first ? -1 : 1;
        const std::string_view fa(reinterpret_cast<const char*>(a.fold), a.size);
        const std::string_view fb(reinterpret_cast<const char*>(b.fold), b.size);
        return fa.compare(fb);
    }
    bool before(const char* x, const char* y) const {
        ++seen->tieBreaks;
        return std::string_view(x) < std::string_view(y);
    }
};

// Names from a small alphabet, so that many share their keys, also across runs; some twice.
std::vector<std::string> names(std::size_t count, unsigned seed) {
    const char* parts[] = {"a", "A", "b", "B", "ab", "Ab", "z", ".", "0", "\xd0\xb0", "\xff"};
    std::vector<std::string> v;
    for (std::size_t i = 0; i < count; ++i) {
        std::string n;
        const std::size_t length = 1 + seed % 5;
        for (std::size_t k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            n += parts[(seed >> 16) % std::size(parts)];
        }
        v.push_back(n);
    }
    return v;
}

std::vector<std::string> namesOf(const core::NameTable& t) {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < t.size(); ++i) v.emplace_back(t[i]);
    return v;
}

std::unique_ptr<core::SortWhileFilling> sorter(core::NameTable& table,
                                               const std::shared_ptr<Seen>& seen, unsigned threads,
                                               std::size_t run,
                                               std::atomic<int>* keyMakers = nullptr,
                                               std::size_t chunk = 0) {
    return std::make_unique<core::KeyedSort<TestKeys>>(
        table,
        [seen, keyMakers](std::size_t) {
            if (keyMakers)
                ++*keyMakers;
            return TestKeys{seen};
        },
        core::SortOptions{threads, run, chunk ? chunk : run});
}

enum class Feed { EachName, InBatches, AllAtEnd };

TEST(SortWhileFilling, GivesTheKeysOrderForEveryCountOfRunsAndThreads) {
    constexpr std::size_t kRun = 64;
    const std::size_t counts[] = {
        0, 1, 2, kRun - 1, kRun, kRun + 1, 3 * kRun, 3 * kRun + 7, 57 * kRun + 13};
    for (const std::size_t count : counts) {
        std::vector<std::string> input = names(count, static_cast<unsigned>(count) + 7);
        std::vector<std::string> expected = input;
        std::sort(expected.begin(), expected.end(), referenceBefore);
        // Chunks of a whole run, of a fourth of one, and of a size that does not divide it.
        for (const std::size_t chunk : {kRun, kRun / 4, std::size_t{5}})
            for (const unsigned threads : {0u, 1u, 3u}) {
                for (const Feed feed : {Feed::EachName, Feed::InBatches, Feed::AllAtEnd}) {
                    SCOPED_TRACE(std::to_string(count) + " names, " + std::to_string(threads) +
                                 " threads, chunks of " + std::to_string(chunk) + ", fed " +
                                 std::to_string(static_cast<int>(feed)));
                    core::NameTable table;
                    auto seen = std::make_shared<Seen>();
                    const auto order = sorter(table, seen, threads, kRun, nullptr, chunk);
                    for (std::size_t i = 0; i < input.size(); ++i) {
                        table.add(input[i]);
                        if (feed == Feed::EachName || (feed == Feed::InBatches && i % 100 == 99))
                            order->more();
                    }
                    const std::size_t bytes = table.nameBytes();
                    order->finish();
                    EXPECT_EQ(namesOf(table), expected);
                    EXPECT_EQ(table.nameBytes(), bytes);  // only the offsets moved
                    EXPECT_EQ(liveKeyThreads.load(), 0);
                    // Every name was keyed once, none for a table that cannot need an order.
                    EXPECT_EQ(seen->made.load(), count < 2 ? 0 : static_cast<int>(count));
                }
            }
    }
}

TEST(SortWhileFilling, TheNamesAfterTheLastChunkAreKeyedInPiecesOnTheThreads) {
    // Two chunks, then names enough for several pieces, some past the end of the open run.
    for (const std::size_t rest : {std::size_t{300}, std::size_t{1000}, std::size_t{2600}}) {
        SCOPED_TRACE(std::to_string(rest) + " names after the chunks");
        const std::vector<std::string> input = names(2048 + rest, static_cast<unsigned>(rest));
        std::vector<std::string> expected = input;
        std::sort(expected.begin(), expected.end(), referenceBefore);
        core::NameTable table;
        auto seen = std::make_shared<Seen>();
        const auto order = sorter(table, seen, 3, 3072, nullptr, 1024);
        for (std::size_t i = 0; i < input.size(); ++i) {
            table.add(input[i]);
            if (i < 2048)
                order->more();
        }
        order->finish();
        EXPECT_EQ(namesOf(table), expected);
        EXPECT_EQ(seen->made.load(), static_cast<int>(input.size()));
        EXPECT_EQ(liveKeyThreads.load(), 0);
    }
}

TEST(SortWhileFilling, NamesTheKeysLeaveEqualGoToTheTieOrder) {
    // Case twins in runs of their own, merged from many runs: the keys cannot tell them apart.
    std::vector<std::string> input;
    for (int i = 0; i < 40; ++i) {
        const char* middles[] = {"ame", "AME", "aMe", "amE"};
        input.push_back("n" + std::string(middles[i % 4]) + std::to_string(9 - i % 10));
    }
    std::vector<std::string> expected = input;
    std::sort(expected.begin(), expected.end(), referenceBefore);
    // Runs keyed whole, and runs keyed in chunks, whose names are sought by chunk.
    for (const std::size_t chunk : {std::size_t{8}, std::size_t{3}}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk));
        core::NameTable table;
        auto seen = std::make_shared<Seen>();
        const auto order = sorter(table, seen, 2, 8, nullptr, chunk);
        for (const std::string& n : input) {
            table.add(n);
            order->more();
        }
        order->finish();
        EXPECT_EQ(namesOf(table), expected);
        EXPECT_GT(seen->tieBreaks.load(), 0);
    }
    EXPECT_EQ(expected.front(), "nAME0");
}

TEST(SortWhileFilling, RunsAreKeyedOnThreadsWhileTheNamesStillCome) {
    core::NameTable table;
    auto seen = std::make_shared<Seen>();
    std::future<void> first = seen->firstElsewhere.get_future();
    std::atomic<int> keyMakers{0};
    const auto order = sorter(table, seen, 2, 16, &keyMakers);
    const std::vector<std::string> input = names(16, 3);
    for (const std::string& n : input) {
        table.add(n);
        order->more();
    }
    // The first run is keyed before the last name came.
    EXPECT_EQ(first.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    table.add("last");
    order->more();
    order->finish();
    EXPECT_EQ(keyMakers.load(), 1);
    EXPECT_GE(seen->elsewhere.load(), 16);
    EXPECT_EQ(liveKeyThreads.load(), 0);
}

TEST(SortWhileFilling, WithoutThreadsEverythingIsSortedOnTheCallersThread) {
    core::NameTable table;
    auto seen = std::make_shared<Seen>();
    const auto order = sorter(table, seen, 0, 10);
    const std::vector<std::string> input = names(95, 11);
    for (const std::string& n : input) {
        table.add(n);
        order->more();
    }
    order->finish();
    std::vector<std::string> expected = input;
    std::sort(expected.begin(), expected.end(), referenceBefore);
    EXPECT_EQ(namesOf(table), expected);
    EXPECT_EQ(seen->elsewhere.load(), 0);
    EXPECT_EQ(seen->made.load(), 95);
}

TEST(SortWhileFilling, AKeyThatFailsReachesTheCallerFromFinishAndEndsTheThreads) {
    // The name that fails in a run of the pool, in the last run (keyed by the caller), and
    // with no threads at all; as memory running out and as another error.
    struct Case {
        std::size_t at;  // the failing name's place
        unsigned threads;
        bool outOfMemory;
    };
    const Case cases[] = {{5, 3, false},   {300, 3, true},  {1000, 3, false},
                          {1030, 3, true}, {300, 0, false}, {1030, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " on " + std::to_string(c.threads) + " threads");
        std::vector<std::string> input = names(1040, 5);
        input[c.at] = "poison";
        core::NameTable table;
        auto seen = std::make_shared<Seen>();
        seen->poison = "poison";
        seen->outOfMemory = c.outOfMemory;
        auto order = sorter(table, seen, c.threads, 64);
        for (const std::string& n : input) {
            table.add(n);
            EXPECT_NO_THROW(order->more());
        }
        if (c.outOfMemory)
            EXPECT_THROW(order->finish(), std::bad_alloc);
        else
            EXPECT_THROW(order->finish(), std::runtime_error);
        EXPECT_EQ(liveKeyThreads.load(), 0);
        const int made = seen->made.load();
        order.reset();
        EXPECT_EQ(seen->made.load(), made);  // nothing keyed after finish
    }
}

TEST(SortWhileFilling, ASortLeftUnfinishedEndsItsThreads) {
    core::NameTable table;
    auto seen = std::make_shared<Seen>();
    {
        const auto order = sorter(table, seen, 3, 32);
        for (const std::string& n : names(5000, 9)) {
            table.add(n);
            order->more();
        }
    }
    EXPECT_EQ(liveKeyThreads.load(), 0);
}

TEST(SortArena, KeptBytesStayInPlace) {
    core::SortArena arena;
    std::vector<std::pair<const unsigned char*, std::string>> kept;
    for (std::size_t i = 0; i < 3000; ++i) {
        const std::string bytes(i % 300 + (i == 1500 ? 200000 : 0),
                                static_cast<char>('a' + i % 26));
        kept.emplace_back(arena.keep(bytes.data(), bytes.size()), bytes);
    }
    for (const auto& [at, bytes] : kept)
        EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(at), bytes.size()), bytes);
}

}  // namespace
