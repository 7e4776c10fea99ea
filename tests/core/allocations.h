// SPDX-License-Identifier: MIT
// Running out of memory on purpose: the n-th allocation from now (through operator new) fails
// with std::bad_alloc, once.
#pragma once

#include <cstddef>

namespace coretest {

// Arms the failure: the allocation after `n` more succeed fails. Disarmed by the failure itself
// or by calling disarmAllocationFailure.
void failAllocationAfter(long n);
void disarmAllocationFailure();
// Whether the armed failure has happened since it was armed.
bool allocationFailed();

}  // namespace coretest
