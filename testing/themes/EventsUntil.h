#pragma once

// Test code only: runs the event loop until a condition holds, for work that
// comes back from another thread as events; gives up after 20 s, which
// fails the test instead of hanging it.

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tf::testing {

template <class F>
bool eventsUntil(F done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

} // namespace tf::testing
