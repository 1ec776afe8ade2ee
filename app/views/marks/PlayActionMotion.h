#pragma once

#include "app/views/marks/MotionContext.h"
#include "core/present/ActionMotion.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <functional>
#include <stop_token>

namespace tf::app {

// Drives the tick and star motion begun at `since`: about every 16 ms of the
// context's clock it calls `step` with the motion at that moment, and last
// with the settled motion, once 0.32 s have passed since `since` or as soon
// as reduced motion is asked for. The first frame comes 16 ms after the
// call. Stopping `stop` ends it at the next frame with no further step.
// Catches and reports its own failures.
QCoro::Task<void> playActionMotion(MotionContext motion, QDateTime since,
                                   std::function<void(const ActionMotion&)> step, std::stop_token stop);

} // namespace tf::app
