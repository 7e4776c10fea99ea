// SPDX-License-Identifier: MIT
#include "sorting.h"

#include <condition_variable>
#include <mutex>
#include <system_error>

namespace core {

// Supplies the storage and the threads that sorting in runs relies on: an arena whose bytes never
// move, and a pool fed from one queue. Jobs enter through offer or runParts, serve takes them on
// each thread, and wait blocks until the queue is empty and no job is busy. Without threads, jobs
// run on the caller through runHere. Failures on either path land in one slot, which wait empties
// and rethrows.
const unsigned char* SortArena::keep(const void* bytes, std::size_t size) {
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    // A request that does not fit abandons the rest of the last block instead of growing it, so
    // pointers handed out earlier stay valid. One larger than kBlock gets a block of exactly its
    // size.
    if (blocks_.empty() || size > capacity_ - used_) {
        const std::size_t capacity = std::max(kBlock, size);
        blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(capacity));
        used_ = 0;
        capacity_ = capacity;
    }
    unsigned char* at = blocks_.back().get() + used_;
    if (size != 0)
        std::memcpy(at, bytes, size);
    used_ += size;
    return at;
}

struct SortPool::Shared {
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> queued;
    std::size_t busy = 0;
    bool stop = false;
    std::exception_ptr failure;

    // The caller must hold the mutex. Later failures are dropped, so wait reports the first one
    // recorded.
    void fail(std::exception_ptr e) {
        if (!failure)
            failure = std::move(e);
    }
};

SortPool::SortPool(unsigned threads) : shared_(std::make_unique<Shared>()) {
    try {
        // Threads started before a failure stay in use. They touch only shared_, which is complete
        // by now, and not threads_, which is still growing.
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
        // As many as could be started; with none, the jobs run on the caller's thread.
    } catch (const std::bad_alloc&) {
    }
}

SortPool::~SortPool() {
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stop = true;
        shared_->queued.clear();
    }
    shared_->wake.notify_all();
    for (std::thread& t : threads_) t.join();
}

void SortPool::serve() {
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex);
    while (true) {
        s.wake.wait(lock, [&] { return s.stop || !s.queued.empty(); });
        // An empty queue here means stop was set, since the wait ends for no other reason.
        if (s.queued.empty())
            return;
        std::function<void()> job = std::move(s.queued.front());
        s.queued.pop_front();
        ++s.busy;
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        // Once busy drops, wait may return and its caller may destroy things the job's captures
        // refer to.
        job = nullptr;  // what it holds goes before the job counts as done
        lock.lock();
        if (failure)
            s.fail(std::move(failure));
        --s.busy;
        if (s.queued.empty() && s.busy == 0)
            s.idle.notify_all();
    }
}

void SortPool::runHere(const std::function<void()>& job) {
    try {
        job();
    } catch (...) {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->fail(std::current_exception());
    }
}

void SortPool::offer(std::function<void()> job) {
    if (!threads_.empty()) {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        // Waiting and running jobs count together: with 4 threads, the ninth unfinished job runs
        // on the caller.
        if (shared_->queued.size() + shared_->busy < 2 * threads_.size()) {
            shared_->queued.push_back(std::move(job));
            lock.unlock();
            shared_->wake.notify_one();
            return;
        }
    }
    // The lock has been released by now, which runHere needs because it takes the same mutex when
    // a job fails.
    runHere(job);
}

void SortPool::runParts(std::size_t parts, const std::function<void(std::size_t)>& part) {
    if (parts == 0)
        return;
    if (!threads_.empty()) {
        {
            const std::lock_guard<std::mutex> lock(shared_->mutex);
            for (std::size_t p = 1; p < parts; ++p)
                shared_->queued.emplace_back([&part, p] { part(p); });
        }
        shared_->wake.notify_all();
    } else {
        for (std::size_t p = 1; p < parts; ++p) runHere([&part, p] { part(p); });
    }
    // Going through runHere stores an exception from part 0 instead of letting it leave before
    // wait; the queued jobs hold a reference to part, which must outlive them.
    runHere([&part] { part(0); });
    wait();
}

void SortPool::wait() {
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.idle.wait(lock, [&] { return s.queued.empty() && s.busy == 0; });
    // The exchange clears the slot, so the pool can be used again after a failure.
    if (s.failure)
        std::rethrow_exception(std::exchange(s.failure, nullptr));
}

bool SortPool::failed() {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->failure != nullptr;
}

}  // namespace core
