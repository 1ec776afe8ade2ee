#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

#include <chrono>
#include <functional>

namespace tf::app {

// The work a slice does before the event loop turns: well inside a frame,
// so that the step that ends a slice and the pane's redraw after it fit too.
inline constexpr int sliceMilliseconds = 8;
// Commands on this many ids or fewer run in one go, without a budget.
inline constexpr qsizetype wholeRunIDs = 16;

// Runs `step` over the ids in order on the main thread, letting the event
// loop turn whenever a slice of work has run for `milliseconds`: a command
// on a thousand to-dos never freezes the window, and the panes redraw once
// per slice. A step that throws ends the loop with its error; the steps
// before it stay done.
QCoro::Task<void> inSlices(QStringList ids, std::function<void(const QString&)> step, int milliseconds = sliceMilliseconds);
// The same for steps that wait themselves.
QCoro::Task<void> inSlicesAwaiting(QStringList ids, std::function<QCoro::Task<void>(const QString&)> step,
    int milliseconds = sliceMilliseconds);
// The same for a step that takes the ids still to do, does as many of them
// as fit in `budget` (one write for all) and says how many; the event loop
// turns after each.
using Run = std::function<qsizetype(const QStringList& rest, std::chrono::microseconds budget)>;
QCoro::Task<void> inSlicedRuns(QStringList ids, Run run, int milliseconds = sliceMilliseconds);
// The writes of a command on many to-dos: runs of `run` from the turn after
// the command, each short enough to leave its frame room for the panes.
QCoro::Task<void> inWriteRuns(QStringList ids, Run run);

} // namespace tf::app
