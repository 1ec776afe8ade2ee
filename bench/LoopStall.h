#pragma once

// The longest time the event loop went without turning while it ran: a
// timer asks to fire every millisecond and keeps the longest gap between two
// of its firings, less the millisecond it asked for. A window that turns
// within one frame (16 ms) never shows a freeze.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace tf::bench {

class LoopStall {
public:
    LoopStall()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            if (now - last_ > frameNs)
                ++overFrame_;
            last_ = now;
        });
    }

    void start()
    {
        longest_ = 0;
        overFrame_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }

    // Milliseconds of the longest gap, less the timer's own interval.
    double stop()
    {
        timer_.stop();
        longest_ = std::max(longest_, clock_.nsecsElapsed() - last_);
        return std::max(0.0, static_cast<double>(longest_) / 1e6 - 1.0);
    }

    // How many gaps were longer than a frame: a few on a busy machine are
    // the system's, many are the program's.
    int overFrame() const { return overFrame_; }

private:
    static constexpr qint64 frameNs = 16'000'000 + 1'000'000;

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    int overFrame_ = 0;
};

} // namespace tf::bench
