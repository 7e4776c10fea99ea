// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include "support/skips.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // for the locale and text services
    ::testing::InitGoogleTest(&argc, argv);
    fixture::reportSkips();
    return RUN_ALL_TESTS();
}
