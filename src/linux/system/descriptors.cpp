// SPDX-License-Identifier: MIT
#include "descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "errors.h"

namespace sys {

namespace {

constexpr int kReserve = 24;
// Filled with -1 because 0 is a valid descriptor: a zeroed slot would count as held, and releasing
// it would close standard input.
std::array<int, kReserve> reserve = [] {
    std::array<int, kReserve> a{};
    a.fill(-1);
    return a;
}();

}  // namespace

void holdDescriptorReserve() {
    for (int& fd : reserve) {
        // Slots still held are skipped, so a repeated call only fills the gaps.
        if (fd >= 0)
            continue;
        fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
    }
}

void releaseDescriptorReserve() {
    for (int& fd : reserve) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void requireDescriptors(int count) {
    // Topped up first, so that the probe counts only descriptors beyond the reserve.
    holdDescriptorReserve();
    std::array<int, 64> probe{};
    int opened = 0;
    int err = 0;
    for (; opened < count && opened < static_cast<int>(probe.size()); ++opened) {
        probe[static_cast<std::size_t>(opened)] = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (probe[static_cast<std::size_t>(opened)] < 0) {
            // Saved at once, since the close() calls below may overwrite errno.
            err = errno;
            break;
        }
    }
    for (int i = 0; i < opened; ++i) close(probe[static_cast<std::size_t>(i)]);
    if (err != 0)
        raiseError(err);
}

}  // namespace sys
