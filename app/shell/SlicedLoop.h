#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>

namespace tf::app {

// Runs `step` over the ids in order on the main thread, letting the event
// loop turn whenever a slice of work has run for `sliceMilliseconds`: a
// command on a thousand to-dos never freezes the window, and the panes
// redraw once per slice. A step that throws ends the loop with its error;
// the steps before it stay done.
QCoro::Task<void> inSlices(QStringList ids, std::function<void(const QString&)> step, int sliceMilliseconds = 30);
// The same for steps that wait themselves.
QCoro::Task<void> inSlicesAwaiting(QStringList ids, std::function<QCoro::Task<void>(const QString&)> step,
    int sliceMilliseconds = 30);

} // namespace tf::app
