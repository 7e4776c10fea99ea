// SPDX-License-Identifier: MIT
// The folders and the second drive the window's tests walk through. The window's drive list is
// the world's own ("/" and, as root, a tmpfs of its own), never the machine's mount table:
// other programs' volumes, answering or not, never reach these tests.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "drives.h"
#include "support/fixture.h"

struct World {
    World() {
        fixture::makeDir(root / "start");
        fixture::makeDir(volume);
        if (geteuid() != 0)
            unmountedBecause = "needs root to mount a second drive";
        else if (mount("launch-test", volume.c_str(), "tmpfs", 0, "size=4m") != 0)
            unmountedBecause = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
        else
            mounted = true;
        std::vector<sys::MountEntry> mounts{{"/", "ext4", "/dev/launch-test-root", 0, 0}};
        if (mounted)
            mounts.push_back({volume, "tmpfs", "launch-test", 0, 0});
        const sys::DriveProbe probe{[](const sys::MountEntry&) { return false; },
                                    [](const sys::MountEntry&) { return true; },
                                    [](const sys::MountEntry&) { return std::string(); }};
        if (!sys::useDrives(sys::drivesFromMounts(mounts, probe)))
            throw std::runtime_error("the drive table was read before the world was made");
        if (chdir((root / "start").c_str()) != 0)
            throw std::runtime_error("chdir");
    }
    ~World() {
        if (chdir("/") != 0) {
        }
        if (mounted)
            umount2(volume.c_str(), MNT_DETACH);
    }
    fixture::TempDir root;
    std::string volume = root / "volume";
    bool mounted = false;
    std::string unmountedBecause;  // why there is no second drive
};

extern World* world;
