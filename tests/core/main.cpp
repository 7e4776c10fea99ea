// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include "support/skips.h"

// Reports skips once GoogleTest has parsed its flags, before the tests run.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    fixture::reportSkips();
    return RUN_ALL_TESTS();
}
