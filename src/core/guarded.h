// SPDX-License-Identifier: MIT
// The guard around the handling of one event: an exception that escapes the handling is
// reported once and ends only that handling; the program then goes on with the next event.
#pragma once

#include <exception>
#include <utility>

namespace core {

// Runs `handling`; an exception that escapes it is passed to `report` (which shows it in the
// error box), or dropped when there is nobody to report to (no application yet, or no more).
template <class F>
void runGuarded(F&& handling, void (*report)(std::exception_ptr)) {
    try {
        std::forward<F>(handling)();
    } catch (...) {
        if (report)
            report(std::current_exception());
    }
}

}  // namespace core
