#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace tf::app {

// A developer's measure of how long the windows take to answer a change:
// each named interval appends "<name> <whole milliseconds>\n" to the log
// file; without a file nothing is measured. Main thread only.
class LatencyProbe {
public:
    // Nanoseconds on a clock that never goes back.
    using Now = std::function<qint64()>;

    explicit LatencyProbe(std::optional<QString> path, Now now = {});

    // The program's, writing to TF_LATENCY_FILE as it was at the first use
    // (an empty value counts as set).
    static LatencyProbe& shared();

    const std::optional<QString>& path() const { return path_; }
    // A second start of a name replaces the first.
    void start(const QString& name);
    // Nothing without a start of the name.
    void end(const QString& name);

private:
    std::optional<QString> path_;
    Now now_;
    QHash<QString, qint64> marks_;
};

// The shared probe's.
void latencyStart(const QString& name);
void latencyEnd(const QString& name);

} // namespace tf::app
