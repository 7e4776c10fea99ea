// SPDX-License-Identifier: MIT
// Waiting for something to come true while the event loop runs, with a deadline. Returns whether
// it came true, so that a test checks the answer with ASSERT_TRUE / EXPECT_TRUE; a timeout then
// fails the test instead of returning from it silently.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <memory>

template <class Condition>
bool waitUntil(Condition&& condition, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop until every event posted before the call has been handled: a marker posted
// now must come through, and what was posted before it comes first. A check that something did
// NOT happen runs after this, instead of after a fixed wait.
inline bool handlePostedEvents(int timeoutMs = 5000) {
    const auto reached = std::make_shared<bool>(false);
    QTimer::singleShot(0, [reached] { *reached = true; });
    return waitUntil([&] { return *reached; }, timeoutMs);
}
