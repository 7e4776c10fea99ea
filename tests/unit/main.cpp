// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // for the locale and text services
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
