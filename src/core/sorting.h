// SPDX-License-Identifier: MIT
// Sorting a table of names while it fills. The names are taken in chunks as they arrive; each
// chunk is keyed and sorted on a pool of threads while the next ones come, and the chunks of a
// run are merged there once they are all sorted. Once the last name is in, the runs are merged
// on the same threads, range by range, into the table's order of offsets. The names themselves stay
// where they were read, so the peak holds one copy of them beside the copies of the chunks not
// yet sorted.
//
// What a platform provides is its Keys: how a name's sort key is made, how two keys order their
// names, and how the names are ordered where their keys leave them equal.
//
//     struct Keys {
//         struct Key { ... };  // kept per name beside its offset, copied as runs sort: small
//         // Made on the pool's threads, several at once. Bytes the key points to must be
//         // kept in `arena`, which lives as long as the key.
//         Key key(std::string_view name, SortArena& arena) const;
//         // <0, 0 or >0 as the keys put a's name before, level with or after b's.
//         int order(const Key& a, const Key& b) const;
//         // Of two names whose keys are level, whether a comes before b (a strict weak order
//         // with the keys'); the names are NUL-terminated.
//         bool before(const char* a, const char* b) const;
//     };
#pragma once

#include <algorithm>
#include <atomic>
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
    unsigned threads = 0;      // the pool's threads; 0 sorts everything on the caller's thread
    std::size_t run = 2048;    // names per run, sorted together once keyed
    std::size_t chunk = 2048;  // names keyed together, as soon as they are in (at most a run)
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
    // called once, when the first names need keys, with how many the table holds then (a
    // platform may make keys that take longer but decide more for a sort of many); a table of
    // none or one name never makes them.
    KeyedSort(NameTable& names, std::function<Keys(std::size_t)> makeKeys, SortOptions options)
        : names_(names), makeKeys_(std::move(makeKeys)), options_(options) {
        options_.chunk =
            std::clamp<std::size_t>(options_.chunk, 1, std::max<std::size_t>(options_.run, 1));
        options_.run = (std::max(options_.run, options_.chunk) + options_.chunk - 1) /
                       options_.chunk * options_.chunk;
    }
    KeyedSort(const KeyedSort&) = delete;
    KeyedSort& operator=(const KeyedSort&) = delete;

    void more() override {
        while (names_.size() - cut_ >= options_.chunk) postChunk(cut_ + options_.chunk);
    }
    void finish() override {
        const std::size_t count = names_.size();
        if (runs_.empty() && count < 2) {
            cut_ = count;
            return;
        }
        keys();
        try {
            if (count > cut_)
                keyTheRest(count);
            if (open_)
                closeRun(true);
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
    // Names keyed together: a copy of them while the table may still move.
    struct Chunk {
        std::uint32_t start = 0;      // the offset in the table of its first name
        std::size_t first = 0;        // the run's entry of its first name
        std::size_t count = 0;        // its names
        std::size_t length = 0;       // their bytes, laid one after another
        std::vector<char> copy;       // its names, unless they are read from the table
        const char* bytes = nullptr;  // its names: the copy's, or the table's
    };
    struct Run {
        std::unique_ptr<Entry[]> entries;    // one per name: each chunk sorts its own, then merged
        std::size_t capacity = 0, size = 0;  // names it has room for, and names taken
        std::deque<Chunk> chunks;            // in table order, until the run is merged
        std::deque<SortArena> arenas;        // one per chunk, for as long as its keys
        // Chunks not yet sorted, and one while the run takes names: who brings it to 0 merges.
        std::atomic<std::size_t> pending{1};

        // A name of the run, by its offset in the table.
        const char* name(std::uint32_t offset) const {
            const auto after =
                std::upper_bound(chunks.begin(), chunks.end(), offset,
                                 [](std::uint32_t o, const Chunk& c) { return o < c.start; });
            const Chunk& c = *(after - 1);
            return c.bytes + (offset - c.start);
        }
    };

    // Entries in list order: by their keys, and where those are level by their names, as
    // nameOf(offset) finds them.
    template <class NameOf>
    auto entryOrder(NameOf nameOf) const {
        return [&k = *keys_, nameOf](const Entry& a, const Entry& b) {
            const int o = k.order(a.key, b.key);
            return o != 0 ? o < 0 : k.before(nameOf(a.offset), nameOf(b.offset));
        };
    }

    const Keys& keys() {
        if (!keys_)
            keys_.emplace(makeKeys_(names_.size()));
        return *keys_;
    }

    Run& openRun(std::size_t capacity) {
        Run& run = runs_.emplace_back();
        run.entries = std::make_unique_for_overwrite<Entry[]>(capacity);
        run.capacity = capacity;
        open_ = &run;
        return run;
    }

    // Keys and sorts the chunk's names into its place in the run's entries; the run's chunks
    // are merged here if it takes no more and none of them is still being keyed.
    void keyChunk(Run& run, const Chunk& chunk, SortArena& arena) {
        const Keys& k = *keys_;
        Entry* const from = run.entries.get() + chunk.first;
        Entry* out = from;
        for (std::size_t pos = 0; pos < chunk.length && out != from + chunk.count;) {
            const std::string_view name(chunk.bytes + pos);
            *out++ = Entry{k.key(name, arena), static_cast<std::uint32_t>(chunk.start + pos)};
            pos += name.size() + 1;
        }
        std::sort(from, out, entryOrder([&chunk](std::uint32_t offset) {
                      return chunk.bytes + (offset - chunk.start);
                  }));
        if (run.pending.fetch_sub(1, std::memory_order_acq_rel) == 1)
            mergeChunks(run);
    }

    // The names not yet in a chunk are keyed from the table itself, which no longer moves: in
    // pieces, on the threads and here, into the last run, which then takes no more.
    void keyTheRest(std::size_t count) {
        const std::size_t left = count - cut_;
        if (open_ && left > open_->capacity - open_->size)
            closeRun(true);
        Run& run = open_ ? *open_ : openRun(left);
        constexpr std::size_t kLeastPiece = 256;  // fewer are keyed sooner than a thread wakes
        const std::size_t pieces =
            pool_ ? std::clamp<std::size_t>(left / kLeastPiece, 1, pool_->size() + 1) : 1;
        // The pieces are the run's last chunks, each with the arena of its place.
        const std::size_t firstPiece = run.chunks.size();
        for (std::size_t p = 0; p < pieces; ++p) {
            const std::size_t from = cut_ + left * p / pieces, to = cut_ + left * (p + 1) / pieces;
            Chunk& chunk = run.chunks.emplace_back();
            chunk.start = names_.offset(from);
            chunk.bytes = names_.data() + chunk.start;
            chunk.first = run.size + (from - cut_);
            chunk.count = to - from;
            chunk.length = (to < count ? names_.offset(to) : names_.nameBytes()) - chunk.start;
            run.arenas.emplace_back();
        }
        run.pending += pieces;
        run.size += left;
        cut_ = count;
        closeRun(false);  // merged by the piece keyed last
        const auto key = [&](std::size_t p) {
            keyChunk(run, run.chunks[firstPiece + p], run.arenas[firstPiece + p]);
        };
        if (pool_)
            pool_->runParts(pieces, key);
        else
            key(0);
    }

    // Merges the run's sorted chunks into one order, pairwise, between its entries and a second
    // array of the same size.
    void mergeChunks(Run& run) {
        const auto less = entryOrder([&run](std::uint32_t offset) { return run.name(offset); });
        std::vector<std::size_t> bounds;  // where each sorted part begins, and the end
        for (const Chunk& c : run.chunks) bounds.push_back(c.first);
        bounds.push_back(run.size);
        if (bounds.size() > 2) {
            auto other = std::make_unique_for_overwrite<Entry[]>(run.capacity);
            while (bounds.size() > 2) {
                std::vector<std::size_t> merged;
                for (std::size_t i = 0; i + 1 < bounds.size(); i += 2) {
                    merged.push_back(bounds[i]);
                    const std::size_t mid = bounds[i + 1];
                    const std::size_t end = i + 2 < bounds.size() ? bounds[i + 2] : mid;
                    Entry* in = run.entries.get();
                    std::merge(in + bounds[i], in + mid, in + mid, in + end,
                               other.get() + bounds[i], less);
                }
                merged.push_back(run.size);
                std::swap(run.entries, other);
                bounds.swap(merged);
            }
        }
        run.chunks.clear();  // the final merge reads the names from the table
    }

    void postChunk(std::size_t end) {
        keys();
        if (!pool_)
            pool_ = std::make_unique<SortPool>(options_.threads);
        const std::size_t from = cut_;
        cut_ = end;
        if (pool_->failed())
            return;  // finish raises it; the rest is not worth sorting
        Run& run = open_ ? *open_ : openRun(options_.run);
        Chunk& chunk = run.chunks.emplace_back();
        chunk.start = names_.offset(from);
        const std::size_t stop = end < names_.size() ? names_.offset(end) : names_.nameBytes();
        chunk.copy.assign(names_.data() + chunk.start, names_.data() + stop);
        chunk.bytes = chunk.copy.data();
        chunk.length = chunk.copy.size();
        chunk.count = end - from;
        chunk.first = run.size;
        SortArena& arena = run.arenas.emplace_back();
        run.pending.fetch_add(1, std::memory_order_relaxed);
        run.size += chunk.count;
        pool_->offer([this, &run, &chunk, &arena] { keyChunk(run, chunk, arena); });
        if (run.size == run.capacity)
            closeRun(false);
    }

    // The open run takes no more names: its chunks are merged once they are sorted, here when
    // they are already and `here` is asked for.
    void closeRun(bool here) {
        Run& run = *open_;
        open_ = nullptr;
        if (run.pending.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        if (here || !pool_)
            mergeChunks(run);
        else
            pool_->offer([this, &run] { mergeChunks(run); });
    }

    // The runs are merged by ranges of the result: every 256th entry of every run, sorted, gives
    // the bounds; each range merges its share of every run into its place in the order.
    void merge() {
        const char* base = names_.data();
        const auto less = entryOrder([base](std::uint32_t offset) { return base + offset; });
        const std::size_t parts = pool_ ? std::max<std::size_t>(1, pool_->size() * 2) : 1;
        std::vector<Entry> sample;
        if (parts > 1) {
            for (const Run& run : runs_)
                for (std::size_t i = 0; i < run.size; i += 256) sample.push_back(run.entries[i]);
            std::sort(sample.begin(), sample.end(), less);
        }
        // bounds[p][r]: where range p begins in run r; outStart[p]: where it goes in the order.
        std::vector<std::vector<const Entry*>> bounds(parts + 1);
        std::vector<std::size_t> outStart(parts + 1, 0);
        for (std::size_t p = 0; p <= parts; ++p) {
            for (const Run& run : runs_) {
                const Entry* b = run.entries.get();
                const Entry* e = b + run.size;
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
        open_ = nullptr;
        runs_.clear();
    }

    NameTable& names_;
    std::function<Keys(std::size_t)> makeKeys_;
    std::optional<Keys> keys_;
    SortOptions options_;
    std::deque<Run> runs_;            // in table order
    Run* open_ = nullptr;             // the run that takes the next chunk, if one does
    std::size_t cut_ = 0;             // names before this are in chunks
    std::unique_ptr<SortPool> pool_;  // last, so that its threads end first
};

}  // namespace core
