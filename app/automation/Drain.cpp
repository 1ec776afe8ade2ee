/*
 * Waits by queueing a call on the application object and suspending until that call has run.
 */
#include "app/automation/Drain.h"

#include "kit/drawing/WindowDisplay.h"
#include "platform/async/OneShot.h"

#include <QCoreApplication>

namespace tf::app {

QCoro::Task<void> postedTurn()
{
    OneShot<bool> turned;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [turned]() mutable { turned.resolve(true); }, Qt::QueuedConnection);
    co_await turned;
}

QCoro::Task<void> drain()
{
    co_await postedTurn();
    // Runs what the first turn's calls queued themselves.
    co_await postedTurn();
    kit::layOutAndDisplayVisibleWindows();
}

} // namespace tf::app
