// SPDX-License-Identifier: MIT
// Sorting a table of names while it fills. The names are taken in runs as they arrive; each run
// is keyed and sorted on a pool of threads while the next ones come, and once the last name is
// in, the runs are merged on the same threads, range by range, into the table's order of
// offsets. The names themselves stay where they were read, so the peak holds one copy of them.
//
// What a platform provides is its Keys: how a name's sort key is made and how two names are
// ordered by their keys and, where the keys leave them equal, by the names themselves.
//
//     struct Keys {
//         struct Key { ... };  // kept per name beside its offset, copied as runs sort: small
//         // Made on the pool's threads, several at once. Bytes the key points to must be
//         // kept in `arena`, which lives as long as the key.
//         Key key(std::string_view name, SortArena& arena) const;
//         // Whether a comes before b (a strict weak order); the names are NUL-terminated.
//         bool before(const Key& a, const char* nameA, const Key& b, const char* nameB) const;
//     };
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/nametable.h"

namespace core {

// Bytes kept in place for as long as the arena lives, such as the whole sort keys of a run.
class SortArena {
  public:
    const unsigned char* keep(const void* bytes, std::size_t size);

  private:
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    std::size_t used_ = 0, capacity_ = 0;  // of the last block
};

// Threads that take jobs. With none (none asked for, or none to be had when memory or threads
// run out), every job runs at once on the caller's thread. A job that fails (memory ran out, or
// the platform's key raised) passes its exception on to the next wait().
class SortPool {
  public:
    explicit SortPool(unsigned threads);
    ~SortPool();  // jobs no thread has begun are dropped; waits for those that run
    SortPool(const SortPool&) = delete;
    SortPool& operator=(const SortPool&) = delete;

    std::size_t size() const { return threads_.size(); }
    // Runs the job on a thread, or here when the threads are behind (so what waits stays little).
    void offer(std::function<void()> job);
    // Runs part(p) for every p below parts, on the threads and here, and waits for them all.
    void runParts(std::size_t parts, const std::function<void(std::size_t)>& part);
    // Waits for every job so far; raises the first failure among them.
    void wait();
    bool failed();

  private:
    void serve();
    void runHere(const std::function<void()>& job);

    struct Shared;
    std::unique_ptr<Shared> shared_;
    std::vector<std::thread> threads_;
};

struct SortOptions {
    unsigned threads = 0;    // the pool's threads; 0 sorts everything on the caller's thread
    std::size_t run = 2048;  // names per run
};

// The order of a table made while the table fills, as a platform hands it out.
class SortWhileFilling {
  public:
    virtual ~SortWhileFilling() = default;
    // After names have been added: each full run goes to the pool.
    virtual void more() = 0;
    // After the last name: the table's offsets are in order, and no thread of the sort is left.
    // Raises what a run raised (memory ran out, or a key could not be made).
    virtual void finish() = 0;
};

// The sort by a platform's Keys (above).
template <class Keys>
class KeyedSort final : public SortWhileFilling {
  public:
    // The table's names must lie one after another in the order of their offsets, as in a table
    // filled from empty and not sorted since; names are added to it while this lives. makeKeys is
    // called once, when the first names need keys: a table of none or one name never makes them.
    KeyedSort(NameTable& names, std::function<Keys()> makeKeys, SortOptions options)
        : names_(names), makeKeys_(std::move(makeKeys)), options_(options) {
        options_.run = std::max<std::size_t>(options_.run, 1);
    }
    KeyedSort(const KeyedSort&) = delete;
    KeyedSort& operator=(const KeyedSort&) = delete;

    void more() override {
        while (names_.size() - cut_ >= options_.run) postRun(cut_ + options_.run);
    }
    void finish() override {
        const std::size_t count = names_.size();
        if (runs_.empty() && count < 2) {
            cut_ = count;
            return;
        }
        keys();
        try {
            if (count > cut_) {
                // The last run is keyed here, from the table itself, while the threads end theirs.
                Run& last = runs_.emplace_back();
                const std::uint32_t start = names_.offset(cut_);
                keyAndSort(last, count - cut_, names_.data() + start, names_.nameBytes() - start,
                           start);
                cut_ = count;
            }
            if (pool_)
                pool_->wait();
            merge();
        } catch (...) {
            end();
            throw;
        }
        end();
    }

  private:
    struct Entry {
        typename Keys::Key key;
        std::uint32_t offset;  // of the name in the table
    };
    struct Run {
        std::vector<Entry> entries;  // sorted
        SortArena arena;
    };

    const Keys& keys() {
        if (!keys_)
            keys_.emplace(makeKeys_());
        return *keys_;
    }

    // Keys and sorts the `count` names laid one after another in bytes, the first at `start` in
    // the table; the entries name them by their offsets in the table.
    void keyAndSort(Run& run, std::size_t count, const char* bytes, std::size_t length,
                    std::uint32_t start) {
        const Keys& k = *keys_;
        run.entries.reserve(count);
        for (std::size_t pos = 0; pos < length;) {
            const std::string_view name(bytes + pos);
            run.entries.push_back(
                Entry{k.key(name, run.arena), static_cast<std::uint32_t>(start + pos)});
            pos += name.size() + 1;
        }
        // bytes + (offset - start) is the name, computed without a pointer outside the bytes.
        std::sort(run.entries.begin(), run.entries.end(), [&](const Entry& a, const Entry& b) {
            return k.before(a.key, bytes + (a.offset - start), b.key, bytes + (b.offset - start));
        });
    }

    void postRun(std::size_t end) {
        keys();
        if (!pool_)
            pool_ = std::make_unique<SortPool>(options_.threads);
        const std::size_t from = cut_;
        cut_ = end;
        if (pool_->failed())
            return;  // finish raises it; the rest is not worth sorting
        // The job gets its own copy of the run's names, since the table's buffer may move while
        // it fills.
        const std::uint32_t start = names_.offset(from);
        const std::size_t stop = end < names_.size() ? names_.offset(end) : names_.nameBytes();
        auto bytes =
            std::make_shared<std::vector<char>>(names_.data() + start, names_.data() + stop);
        Run& run = runs_.emplace_back();
        pool_->offer([this, &run, count = end - from, bytes, start] {
            keyAndSort(run, count, bytes->data(), bytes->size(), start);
        });
    }

    // The runs are merged by ranges of the result: every 256th entry of every run, sorted, gives
    // the bounds; each range merges its share of every run into its place in the order.
    void merge() {
        const Keys& k = *keys_;
        const char* base = names_.data();
        const auto less = [&](const Entry& a, const Entry& b) {
            return k.before(a.key, base + a.offset, b.key, base + b.offset);
        };
        const std::size_t parts = pool_ ? std::max<std::size_t>(1, pool_->size() * 2) : 1;
        std::vector<Entry> sample;
        if (parts > 1) {
            for (const Run& run : runs_)
                for (std::size_t i = 0; i < run.entries.size(); i += 256)
                    sample.push_back(run.entries[i]);
            std::sort(sample.begin(), sample.end(), less);
        }
        // bounds[p][r]: where range p begins in run r; outStart[p]: where it goes in the order.
        std::vector<std::vector<const Entry*>> bounds(parts + 1);
        std::vector<std::size_t> outStart(parts + 1, 0);
        for (std::size_t p = 0; p <= parts; ++p) {
            for (const Run& run : runs_) {
                const Entry* b = run.entries.data();
                const Entry* e = b + run.entries.size();
                if (p == 0)
                    bounds[p].push_back(b);
                else if (p == parts)
                    bounds[p].push_back(e);
                else
                    bounds[p].push_back(
                        std::lower_bound(b, e, sample[sample.size() * p / parts], less));
                outStart[p] += static_cast<std::size_t>(bounds[p].back() - b);
            }
        }
        std::uint32_t* order = names_.order();
        const auto part = [&](std::size_t p) {
            mergeRange(bounds[p], bounds[p + 1], less, order + outStart[p]);
        };
        if (pool_)
            pool_->runParts(parts, part);
        else
            part(0);
    }

    // The k-way merge of [from[r], to[r]) of every run, by a heap of the runs' heads.
    template <class Less>
    static void mergeRange(const std::vector<const Entry*>& from,
                           const std::vector<const Entry*>& to, const Less& less,
                           std::uint32_t* out) {
        std::vector<std::pair<const Entry*, const Entry*>> heap;
        for (std::size_t r = 0; r < from.size(); ++r)
            if (from[r] != to[r])
                heap.emplace_back(from[r], to[r]);
        const auto after = [&](const auto& a, const auto& b) { return less(*b.first, *a.first); };
        std::make_heap(heap.begin(), heap.end(), after);
        std::size_t size = heap.size();
        while (size > 0) {
            auto& top = heap.front();
            *out++ = top.first->offset;
            if (++top.first == top.second)
                std::swap(top, heap[--size]);
            // The new head sinks to its place.
            std::size_t i = 0;
            while (true) {
                const std::size_t l = 2 * i + 1, r = l + 1;
                std::size_t m = i;
                if (l < size && after(heap[m], heap[l]))
                    m = l;
                if (r < size && after(heap[m], heap[r]))
                    m = r;
                if (m == i)
                    break;
                std::swap(heap[i], heap[m]);
                i = m;
            }
        }
    }

    void end() {
        pool_.reset();
        runs_.clear();
    }

    NameTable& names_;
    std::function<Keys()> makeKeys_;
    std::optional<Keys> keys_;
    SortOptions options_;
    std::deque<Run> runs_;            // in table order; each filled by its job
    std::size_t cut_ = 0;             // names before this are in runs
    std::unique_ptr<SortPool> pool_;  // last, so that its threads end first
};

}  // namespace core
