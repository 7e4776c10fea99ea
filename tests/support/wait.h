// Waiting for something to come true while the event loop runs, with a deadline. Returns whether
// it came true, so that a test checks the answer with ASSERT_TRUE / EXPECT_TRUE; a timeout then
// fails the test instead of returning from it silently.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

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
