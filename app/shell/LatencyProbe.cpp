/*
 * Times named intervals and appends a line for each to a log file. start() stores the clock's
 * reading under the name, and end() works out the difference, removes the mark and writes; without
 * a path both return before touching the clock.
 */
#include "app/shell/LatencyProbe.h"

#include <QElapsedTimer>
#include <QFile>

namespace tf::app {
namespace {

qint64 monotonicNanoseconds()
{
    // Started at the first call, so a reading means something only as a difference from another.
    static QElapsedTimer since = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return since.nsecsElapsed();
}

// Opened for appending, made when missing: a log already there is never
// cut short. A write that fails is not the program's concern.
void appendLatencyLine(const QString& path, const QByteArray& line)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(line);
    }
}

} // namespace

// An empty function is replaced by the monotonic clock, so now_ can be called without a check.
LatencyProbe::LatencyProbe(std::optional<QString> path, Now now)
    : path_(std::move(path)), now_(now ? std::move(now) : Now(&monotonicNanoseconds))
{
}

LatencyProbe& LatencyProbe::shared()
{
    static LatencyProbe probe(qEnvironmentVariableIsSet("TF_LATENCY_FILE")
            ? std::optional(qEnvironmentVariable("TF_LATENCY_FILE"))
            : std::nullopt);
    return probe;
}

void LatencyProbe::start(const QString& name)
{
    if (path_) {
        marks_.insert(name, now_());
    }
}

void LatencyProbe::end(const QString& name)
{
    if (!path_) {
        return;
    }
    const auto mark = marks_.constFind(name);
    if (mark == marks_.constEnd()) {
        return;
    }
    // Integer division drops the fraction: 16'700'000 nanoseconds give 16.
    const qint64 milliseconds = (now_() - *mark) / 1'000'000;
    marks_.erase(mark);
    appendLatencyLine(*path_, name.toUtf8() + ' ' + QByteArray::number(milliseconds) + '\n');
}

void latencyStart(const QString& name)
{
    LatencyProbe::shared().start(name);
}

void latencyEnd(const QString& name)
{
    LatencyProbe::shared().end(name);
}

} // namespace tf::app
