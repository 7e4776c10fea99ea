// SPDX-License-Identifier: MIT
// The fonts, made ready on threads of their own while the toolkit starts and the window is
// built: the window's first text would otherwise wait on its thread for fontconfig's
// configuration (some 4 ms) and for the toolkit's font database (as much again).
#pragma once

#include <thread>

namespace sys {

// Begins loading fontconfig's configuration and font lists; needs no toolkit. The thread is
// joined when the result is dropped; empty when no thread could be had (the toolkit then loads
// the configuration itself when it first needs it).
std::jthread loadFontConfiguration();

// Begins filling the toolkit's font database, once `configuration` has loaded; the application
// object must exist, and must outlive the result. The window's first text waits, under the
// database's own lock, for what is not done yet.
std::jthread fillFontDatabase(std::jthread configuration);

}  // namespace sys
