#pragma once

// The time of one run of a step, for drivers that time a widget by hand
// (Google Benchmark cannot drive an event loop between its iterations).

#include <QElapsedTimer>

#include <functional>

namespace tf::bench {

// Milliseconds per run of `step`, over enough runs to last about a second
// and at least `fewest` of them.
inline double perRun(const std::function<void(int)>& step, int fewest = 5)
{
    QElapsedTimer timer;
    timer.start();
    int runs = 0;
    while (timer.elapsed() < 1000 || runs < fewest) {
        step(runs++);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / runs;
}

} // namespace tf::bench
