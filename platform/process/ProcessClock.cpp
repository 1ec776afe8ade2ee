#include "platform/process/ProcessClock.h"

#include <QElapsedTimer>

namespace tf::ProcessClock {

namespace {

// Started by the program's static set-up, so before main and whatever it
// does first.
struct Start {
    QElapsedTimer timer;
    Start() { timer.start(); }
};

const Start start;

} // namespace

qint64 msecsSinceStart()
{
    return start.timer.elapsed();
}

} // namespace tf::ProcessClock
