/*
 * Sends a line to a replaceable, process-wide sink, or to the system log while that sink is empty,
 * as it is at first.
 */
#include "app/automation/SnapshotLog.h"

#include "platform/process/SystemLog.h"

namespace tf::app {

namespace {

SnapshotLogSink& sink()
{
    static SnapshotLogSink current;
    return current;
}

} // namespace

void snapshotLog(const QString& line)
{
    if (sink()) {
        sink()(line);
    } else {
        SystemLog::write(line);
    }
}

SnapshotLogSink setSnapshotLogSink(SnapshotLogSink replacement)
{
    return std::exchange(sink(), std::move(replacement));
}

} // namespace tf::app
