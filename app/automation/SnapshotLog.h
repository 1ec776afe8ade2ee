#pragma once

#include <QString>

#include <functional>

namespace tf::app {

// The one way a run's lines leave the program: to the system log, never to
// standard output or error. Tests put their own sink in.
using SnapshotLogSink = std::function<void(const QString& line)>;

void snapshotLog(const QString& line);

// Replaces the sink and returns the one before; an empty sink is the
// system log again.
SnapshotLogSink setSnapshotLogSink(SnapshotLogSink sink);

} // namespace tf::app
