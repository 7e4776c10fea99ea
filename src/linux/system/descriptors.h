// SPDX-License-Identifier: MIT
// A small reserve of file descriptors, held for the moment the process runs out of them.
// Drawing a window, starting a program and the library's own wake-up pipes all need a few
// descriptors; without them the error box comes up blank or the program aborts. When an
// operation fails for want of descriptors the reserve is released, so that the error can be
// shown, and it is taken again once descriptors are free.
#pragma once

namespace sys {

// Takes the reserve, as far as descriptors allow (at start-up, and again after a release).
void holdDescriptorReserve();
// Gives the reserve back to the process.
void releaseDescriptorReserve();

// Raises EInOutError(EMFILE) unless `count` descriptors could be opened now besides the
// reserve; used before calls that abort or guess when descriptors run out.
void requireDescriptors(int count);

}  // namespace sys
