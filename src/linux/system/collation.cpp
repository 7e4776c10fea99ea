// SPDX-License-Identifier: MIT
#include "collation.h"

#include <sched.h>
#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <QLocale>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace sys {

namespace {

struct CloseCollator {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// The first bytes of a name's sort key, as two numbers that compare as the bytes do.
struct Key {
    std::uint64_t hi = 0;
    std::uint32_t lo = 0;
};

// A collator for one locale, caseless (secondary strength). The "C" and "POSIX" locales take
// ICU's root collation: caseless there too.
class Collator {
  public:
    explicit Collator(const std::string& locale) : locale_(locale) {
        const bool plain = locale == "C" || locale == "POSIX";
        UErrorCode status = U_ZERO_ERROR;
        coll_.reset(ucol_open(plain ? "" : locale.c_str(), &status));
        if (U_FAILURE(status) || !coll_) {
            status = U_ZERO_ERROR;
            coll_.reset(ucol_open("", &status));
        }
        if (coll_)
            ucol_setStrength(coll_.get(), UCOL_SECONDARY);
    }
    const std::string& locale() const { return locale_; }

    // <0, 0, >0 as a before, equal to, after b under the collation alone. Safe on any thread.
    int compare(const char* a, const char* b) const {
        if (!coll_)
            return std::strcmp(a, b);
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(coll_.get(), a, -1, b, -1, &status);
        return U_FAILURE(status) ? 0 : static_cast<int>(r);
    }

    // The first 12 bytes of the name's sort key (zeros after its end). Keys that differ order
    // their names as compare() does; equal keys leave it to compare(). Safe on any thread.
    Key key(const char* name) const {
        Key k;
        if (!coll_)
            return k;
        UCharIterator it;
        uiter_setUTF8(&it, name, static_cast<int32_t>(std::strlen(name)));
        std::uint32_t state[2] = {0, 0};
        std::uint8_t bytes[12] = {};
        UErrorCode status = U_ZERO_ERROR;
        ucol_nextSortKeyPart(coll_.get(), &it, state, bytes, sizeof bytes, &status);
        if (U_FAILURE(status))
            return Key{};
        for (int i = 0; i < 8; ++i) k.hi = k.hi << 8 | bytes[i];
        for (int i = 8; i < 12; ++i) k.lo = k.lo << 8 | bytes[i];
        return k;
    }

  private:
    std::string locale_;
    std::unique_ptr<UCollator, CloseCollator> coll_;
};

std::string collationName(const QLocale& locale) {
    return locale.language() == QLocale::C ? std::string("C") : locale.name().toStdString();
}

// A collator being made on a thread of its own while the program starts.
struct Prepared {
    std::thread thread;
    std::shared_ptr<const Collator> collator;  // set by the thread
    ~Prepared() {
        if (thread.joinable())
            thread.join();
    }
};
Prepared& prepared() {
    static Prepared p;
    return p;
}

std::shared_ptr<const Collator> collatorFor(const QLocale& locale) {
    static std::shared_ptr<const Collator> cached;
    if (Prepared& p = prepared(); p.thread.joinable()) {
        p.thread.join();
        cached = std::move(p.collator);
    }
    const std::string name = collationName(locale);
    if (!cached || cached->locale() != name)
        cached = std::make_shared<const Collator>(name);
    return cached;
}

// A name by its place in the table and the first bytes of its sort key.
struct Keyed {
    std::uint64_t hi;
    std::uint32_t lo;
    std::uint32_t offset;
};

// The order: the collation, then the bytes. `base` turns an offset into the name.
struct KeyedLess {
    const Collator* collator;
    const char* base;
    bool operator()(const Keyed& a, const Keyed& b) const {
        if (a.hi != b.hi)
            return a.hi < b.hi;
        if (a.lo != b.lo)
            return a.lo < b.lo;
        const char* x = base + a.offset;
        const char* y = base + b.offset;
        const int c = collator->compare(x, y);
        return c != 0 ? c < 0 : std::strcmp(x, y) < 0;
    }
};

// The processors this thread may run on.
unsigned usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

// Sorts one run: the names laid one after another (NUL-terminated) in `bytes`, the first at
// `start` in the table. The result names them by their offsets in the table.
std::vector<Keyed> sortRun(const Collator& collator, const char* bytes, std::size_t length,
                           std::uint32_t start) {
    std::vector<Keyed> run;
    for (std::size_t pos = 0; pos < length;) {
        const char* name = bytes + pos;
        const Key k = collator.key(name);
        run.push_back(Keyed{k.hi, k.lo, static_cast<std::uint32_t>(start + pos)});
        pos += std::strlen(name) + 1;
    }
    // base + offset is the name in `bytes`, computed without a pointer outside them.
    struct RunLess {
        const Collator* collator;
        const char* bytes;
        std::uint32_t start;
        bool operator()(const Keyed& a, const Keyed& b) const {
            if (a.hi != b.hi)
                return a.hi < b.hi;
            if (a.lo != b.lo)
                return a.lo < b.lo;
            const char* x = bytes + (a.offset - start);
            const char* y = bytes + (b.offset - start);
            const int c = collator->compare(x, y);
            return c != 0 ? c < 0 : std::strcmp(x, y) < 0;
        }
    };
    std::sort(run.begin(), run.end(), RunLess{&collator, bytes, start});
    return run;
}

// Merges sorted runs into `out`: the k-way merge of [from[r], to[r]) of each run.
void mergeRuns(const std::vector<const Keyed*>& from, const std::vector<const Keyed*>& to,
               const KeyedLess& less, std::uint32_t* out) {
    std::vector<std::pair<const Keyed*, const Keyed*>> heap;  // a min-heap of run heads
    for (std::size_t r = 0; r < from.size(); ++r)
        if (from[r] != to[r])
            heap.emplace_back(from[r], to[r]);
    const auto after = [&](const auto& a, const auto& b) { return less(*b.first, *a.first); };
    std::make_heap(heap.begin(), heap.end(), after);
    const std::size_t n = heap.size();
    std::size_t size = n;
    while (size > 0) {
        auto& top = heap.front();
        *out++ = top.first->offset;
        if (++top.first == top.second)
            std::swap(top, heap[--size]);
        // Sift the new head down.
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

constexpr std::size_t kRun = 16384;  // names per run sorted on its own

}  // namespace

// Threads that take jobs while the table fills, and ranges of the final merge.
class SortWhileFilling::Workers {
  public:
    // As many threads as can be had, up to `count`: with none (memory or threads run out), the
    // jobs run on the caller's thread.
    explicit Workers(unsigned count) {
        try {
            for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { serve(); });
        } catch (const std::exception&) {
        }
    }
    ~Workers() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    std::size_t size() const { return threads_.size(); }
    std::size_t pending() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return queued_.size() + busy_;
    }
    void post(std::function<void()> job) {
        if (threads_.empty())
            return job();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            queued_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    // Waits until every job posted so far is done.
    // A job that failed (memory ran out) passes its error on to the caller here.
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queued_.empty() && busy_ == 0; });
        if (failure_) {
            std::exception_ptr failure;
            std::swap(failure, failure_);
            std::rethrow_exception(failure);
        }
    }
    // Runs part(p) for each p below parts on the threads, and waits for them.
    void runParts(std::size_t parts, const std::function<void(std::size_t)>& part) {
        for (std::size_t p = 0; p < parts; ++p) post([&part, p] { part(p); });
        wait();
    }

  private:
    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || !queued_.empty(); });
            if (queued_.empty())
                return;
            std::function<void()> job = std::move(queued_.front());
            queued_.pop_front();
            ++busy_;
            lock.unlock();
            std::exception_ptr failure;
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure && !failure_)
                failure_ = failure;
            --busy_;
            if (queued_.empty() && busy_ == 0)
                idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queued_;
    std::size_t busy_ = 0;
    bool stop_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

// What a run's job hands back.
struct SortWhileFilling::Runs {
    std::deque<std::vector<Keyed>> sorted;  // one per run, in table order; filled by the jobs
};

SortWhileFilling::SortWhileFilling(NameTable& names, unsigned threads)
    : names_(names),
      runs_(std::make_unique<Runs>()),
      threads_(threads ? threads : std::min(usableProcessors(), 8u)) {}

SortWhileFilling::~SortWhileFilling() {
    workers_.reset();  // waits for jobs that still run
}

void SortWhileFilling::postRun(std::size_t end) {
    if (!workers_)
        workers_ = std::make_unique<Workers>(threads_);
    // The run's names lie one after another in the table; the job gets its own copy of them,
    // since the table's buffer may move while it fills.
    const std::uint32_t start = names_.offset(cut_);
    const std::size_t stop = end < names_.size() ? names_.offset(end) : names_.nameBytes();
    auto bytes = std::make_shared<std::vector<char>>(names_.data() + start, names_.data() + stop);
    std::vector<Keyed>& slot = runs_->sorted.emplace_back();
    const auto* collator = static_cast<const Collator*>(this->collator());
    auto job = [&slot, collator, bytes, start] {
        slot = sortRun(*collator, bytes->data(), bytes->size(), start);
    };
    cut_ = end;
    // When the threads fall behind, this thread sorts too: the copies waiting stay few.
    if (workers_->pending() >= 2 * workers_->size())
        job();
    else
        workers_->post(std::move(job));
}

void SortWhileFilling::more() {
    while (names_.size() - cut_ >= kRun) postRun(cut_ + kRun);
}

// The user locale's collator (unless set otherwise), taken when the first names need it: a
// table of none or one name never waits for one.
const void* SortWhileFilling::collator() {
    if (!collator_)
        collator_ = collatorFor(QLocale());
    return collator_.get();
}

void SortWhileFilling::finish() {
    if (!workers_ && names_.size() < 2) {
        cut_ = names_.size();
        return;
    }
    const auto* collator = static_cast<const Collator*>(this->collator());
    const KeyedLess less{collator, names_.data()};
    if (!workers_) {
        // A small table: sorted here at once.
        std::vector<Keyed> all(names_.size());
        for (std::size_t i = 0; i < names_.size(); ++i) {
            const Key k = collator->key(names_.c_str(i));
            all[i] = Keyed{k.hi, k.lo, names_.offset(i)};
        }
        std::sort(all.begin(), all.end(), less);
        std::uint32_t* order = names_.order();
        for (std::size_t i = 0; i < all.size(); ++i) order[i] = all[i].offset;
        cut_ = names_.size();
        return;
    }
    if (names_.size() > cut_)
        postRun(names_.size());
    workers_->wait();
    // The runs are merged by ranges of the result: the elements at even steps of all runs,
    // sorted, give the bounds; each range merges its share of every run into its place.
    const std::deque<std::vector<Keyed>>& runs = runs_->sorted;
    const std::size_t parts = std::max<std::size_t>(1, workers_->size() * 2);
    std::vector<Keyed> sample;
    for (const auto& run : runs)
        for (std::size_t i = 0; i < run.size(); i += 256) sample.push_back(run[i]);
    std::sort(sample.begin(), sample.end(), less);
    // bounds[p][r]: where range p begins in run r.
    std::vector<std::vector<const Keyed*>> bounds(parts + 1);
    std::vector<std::size_t> outStart(parts + 1, 0);
    for (std::size_t p = 0; p <= parts; ++p) {
        for (const auto& run : runs) {
            const Keyed* b = run.data();
            const Keyed* e = b + run.size();
            if (p == 0)
                bounds[p].push_back(b);
            else if (p == parts)
                bounds[p].push_back(e);
            else
                bounds[p].push_back(
                    std::lower_bound(b, e, sample[sample.size() * p / parts], less));
        }
        for (std::size_t r = 0; r < runs.size(); ++r)
            outStart[p] += static_cast<std::size_t>(bounds[p][r] - runs[r].data());
    }
    std::uint32_t* order = names_.order();
    workers_->runParts(parts, [&](std::size_t p) {
        mergeRuns(bounds[p], bounds[p + 1], less, order + outStart[p]);
    });
    runs_->sorted.clear();
    cut_ = names_.size();
}

void prepareCollation() {
    Prepared& p = prepared();
    if (p.thread.joinable())
        return;
    try {
        p.thread = std::thread([&p, name = collationName(QLocale())] {
            p.collator = std::make_shared<Collator>(name);
        });
    } catch (const std::exception&) {
        // No thread to be had: the collator is made when first needed.
    }
}

}  // namespace sys
