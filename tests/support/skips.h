// SPDX-License-Identifier: MIT
// Every skipped test says so on a line of its own, "SKIP <test>: <reason>", which `tools/dev test`
// collects from the test logs into its list of skips. A reason that is a fact of the machine the
// run cannot change (a kernel without a file system) starts with "kernel:".
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace fixture {

class SkipReporter : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override {
        const ::testing::TestResult* result = test.result();
        if (!result || !result->Skipped())
            return;
        std::string reason;
        for (int i = 0; i < result->total_part_count(); ++i)
            if (result->GetTestPartResult(i).skipped())
                reason = result->GetTestPartResult(i).message();
        for (char& c : reason)
            if (c == '\n')
                c = ' ';
        std::printf("SKIP %s.%s: %s\n", test.test_suite_name(), test.name(),
                    reason.empty() ? "(no reason given)" : reason.c_str());
        std::fflush(stdout);
    }
};

// Installs the reporter; call after InitGoogleTest.
inline void reportSkips() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipReporter);
}

}  // namespace fixture
