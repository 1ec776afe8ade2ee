#pragma once

#include <QCoro/QCoroTask>

namespace tf::app {

// Lets the main queue catch up: two posted turns (each runs whatever was
// queued before it), then the layout and drawing of every visible window.
// Main thread only.
QCoro::Task<void> drain();

// One posted turn: resumes once a call posted to the end of the main
// queue has run.
QCoro::Task<void> postedTurn();

} // namespace tf::app
