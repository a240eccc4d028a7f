#pragma once
// Waiting in a window test for what the test needs (a run's end, a file, a window's size): the
// event loop turns until the condition holds, and the test fails instead of hanging when it
// never does.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace kx::ui::testing {

// True once `done` holds; false when `milliseconds` have passed first. `done` is asked again on
// every few milliseconds of the event loop, so it may also watch other threads and processes.
inline bool waitUntil(const std::function<bool()> &done, int milliseconds = 20000)
{
    if (done())
        return true;
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.hasExpired(milliseconds))
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return done();
}

} // namespace kx::ui::testing
