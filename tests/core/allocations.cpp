// SPDX-License-Identifier: MIT
#include "allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Replaces the global operator new and delete with malloc and free, so that a test can make one
// chosen allocation throw.
std::atomic<long> countdown{-1};
std::atomic<bool> failed{false};

void* allocate(std::size_t size) {
    // A negative count is disarmed. After failAllocationAfter(2) two allocations bring it to 0 and
    // the third throws, leaving -1.
    if (countdown.load() >= 0 && countdown.fetch_sub(1) == 0) {
        failed = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for exhaustion.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

namespace coretest {

void failAllocationAfter(long n) {
    failed = false;
    countdown = n;
}

void disarmAllocationFailure() {
    countdown = -1;
}

bool allocationFailed() {
    return failed;
}

}  // namespace coretest

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
