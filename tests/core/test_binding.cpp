// SPDX-License-Identifier: MIT
// Binding a stored definition by name, and the guard around an event's handling: one rule and
// one set of texts for both platforms' forms.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/binding.h"
#include "core/guarded.h"

namespace {

// Checks the exact error texts of bindEvent and raiseMissingLink, and that runGuarded hands an
// escaped exception to its reporter. The binding cases run from a table against a fake
// EventBinding that counts its calls; the guard test reads what report left in two shared
// variables.
TEST(Binding, ChecksTheEventThenTheHandlerThenTheFit) {
    const struct {
        bool event, handler, fits;
        const char* error;  // empty: bound
    } cases[] = {
        {true, true, true, ""},
        {false, true, true, "Button1 has no event OnClick"},
        {false, false, false, "Button1 has no event OnClick"},
        {true, false, true, "Form1 has no method Button1Click"},
        {true, true, false, "Form1.Button1Click does not fit Button1.OnClick"},
    };
    for (const auto& c : cases) {
        int bound = 0;
        core::EventBinding b;
        b.eventExists = c.event;
        b.handlerExists = c.handler;
        b.bind = [&] {
            ++bound;
            return c.fits;
        };
        // Stays empty when nothing is thrown, which matches the bound case.
        std::string error;
        try {
            core::bindEvent("Form1", "Button1", "OnClick", "Button1Click", b);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
        // The bind callback runs once when event and handler both exist, even if it then answers
        // false; the three cases lacking either expect 0.
        EXPECT_EQ(bound, c.event && c.handler ? 1 : 0) << c.error;
    }
}

TEST(Binding, AMissingLinkNamesTheComponentTheLinkAndTheTarget) {
    try {
        core::raiseMissingLink("DriveComboBox1", "DirList", "DirectoryListBox9");
        // Without this the test would pass when nothing is thrown.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DriveComboBox1.DirList: no component DirectoryListBox9");
    }
}

std::string reported;
int reports = 0;
void report(std::exception_ptr e) {
    ++reports;
    try {
        // An exception_ptr gives no access to its exception, so it is thrown again to read the
        // text.
        std::rethrow_exception(std::move(e));
    } catch (const std::exception& x) {
        reported = x.what();
    }
}

TEST(Guarded, AnEscapedExceptionIsReportedOnceAndEndsOnlyThatHandling) {
    reports = 0;
    int after = 0;
    core::runGuarded(
        [&] {
            throw std::runtime_error("Disk full");
            ++after;
        },
        &report);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, "Disk full");
    // The throw left the handler before its increment; the next call shows that a later handler
    // still runs.
    EXPECT_EQ(after, 0);
    core::runGuarded([&] { ++after; }, &report);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(reports, 1);
    // Nobody to report to: dropped, never passed on.
    EXPECT_NO_THROW(core::runGuarded([] { throw std::runtime_error("x"); }, nullptr));
}

}  // namespace
