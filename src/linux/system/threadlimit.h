// SPDX-License-Identifier: MIT
// Whether the process may start the threads that the toolkit needs before it can show a window.
#pragma once

#include <string>

namespace sys {

// Empty when `count` more threads can run at once in this process; otherwise the reason, one
// line naming the limit that stops them (RLIMIT_NPROC counts every process and thread of the
// user). Without this check the toolkit starts with its event threads missing, and the program
// lives on with no window and no word.
std::string threadsRefused(int count);

}  // namespace sys
