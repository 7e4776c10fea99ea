// SPDX-License-Identifier: MIT
// The mount-table parser and the drive list built from it, on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/paths.h"
#include "drives.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    sys::DriveProbe probe;  // no file system is touched: facts come from the input alone
    probe.isRemovable = [](const sys::MountEntry& m) { return m.minor % 2 == 1; };
    probe.isReachableFolder = [](const sys::MountEntry& m) { return m.major % 3 != 0; };
    probe.label = [](const sys::MountEntry& m) { return m.source; };
    const auto drives = sys::drivesFromMounts(sys::parseMountInfo(text), probe);
    for (const sys::Drive& d : drives) {
        if (d.mountPoint.empty() || d.mountPoint.front() != '/')
            __builtin_trap();
        (void)sys::driveText(d);
        if (core::holdsPath(d.mountPoint, d.mountPoint + "/x", core::PathStyle::Posix) == 0)
            __builtin_trap();  // a drive always holds its own folders
    }
    return 0;
}
