// SPDX-License-Identifier: MIT
// The window's tests run in-process on the offscreen platform, in a folder of their own. As
// root, a tmpfs is mounted first, so that the drive table (read once per process) holds a
// second drive to walk to. ctest runs each test in a process of its own.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include "application.h"
#include "support/skips.h"
#include "widgets/world.h"

World* world = nullptr;

int main(int argc, char** argv) try {
    ::testing::InitGoogleTest(&argc, argv);
    fixture::reportSkips();
    if (GTEST_FLAG_GET(list_tests))  // only the names: no drive, no application
        return RUN_ALL_TESTS();
    World w;
    world = &w;
    TApplication app(argc, argv);
    const int rc = RUN_ALL_TESTS();
    world = nullptr;
    return rc;
} catch (const std::exception& e) {  // reported once the locals (folders, mounts) are cleaned up
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
}
