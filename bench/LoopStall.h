#pragma once

// The longest time the event loop went without turning while it ran: a
// timer asks to fire every millisecond (or its interval) and keeps the
// longest gap between two of its firings, less the interval it asked for.
// A window that turns within one frame (16 ms) never shows a freeze. Beside the wall gaps, the
// CPU time the loop's thread spent between two firings (a slice of its
// work): a busy machine lengthens the gaps, not the thread's own CPU time.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <vector>

namespace tf::bench {

class LoopStall {
public:
    // A longer interval costs the loop fewer wakes; its slices then also
    // hold the short work between turns, so they are never shorter.
    explicit LoopStall(int intervalMs = 1) : intervalMs_(intervalMs)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { endSlice(); });
    }

    void start()
    {
        longest_ = 0;
        overFrame_ = 0;
        longestCpu_ = 0;
        cpuOverFrame_ = 0;
        clock_.start();
        last_ = 0;
        lastCpu_ = threadCpuNs();
        lastMono_ = monotonicNs();
        kept_.clear();
        timer_.start();
    }

    // Milliseconds of the longest gap, less the timer's own interval. The
    // work since the last firing is a slice like any other: a run that ends
    // in one long piece of work is counted and kept the same.
    double stop()
    {
        timer_.stop();
        endSlice();
        return std::max(0.0, static_cast<double>(longest_) / 1e6 - intervalMs_);
    }

    // Milliseconds of CPU time of the loop's thread in its longest slice,
    // and how many slices took more than a frame of it (16 ms).
    double longestCpuSlice() const { return static_cast<double>(longestCpu_) / 1e6; }
    int cpuOverFrame() const { return cpuOverFrame_; }

    // How many gaps were longer than a frame: a few on a busy machine are
    // the system's, many are the program's.
    int overFrame() const { return overFrame_; }

    // A slice of the loop's thread, its ends on CLOCK_MONOTONIC (the clock
    // `perf record -k mono` stamps its samples with), so a bench can name
    // what its long slices did.
    struct Slice {
        qint64 startNs = 0;
        qint64 endNs = 0;
        qint64 cpuNs = 0;
    };
    // Keeps every slice of more than `cpuMs` of CPU from the next start on.
    void keepSlicesOver(double cpuMs) { keepOverNs_ = static_cast<qint64>(cpuMs * 1e6); }
    const std::vector<Slice>& keptSlices() const { return kept_; }
    static qint64 monotonicNs()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }

private:
    void endSlice()
    {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        if (now - last_ > frameNs + qint64(intervalMs_ - 1) * 1'000'000)
            ++overFrame_;
        last_ = now;
        const qint64 cpu = threadCpuNs();
        longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
        if (cpu - lastCpu_ > cpuFrameNs)
            ++cpuOverFrame_;
        if (keepOverNs_ > 0 && cpu - lastCpu_ > keepOverNs_)
            kept_.push_back(Slice{lastMono_, monotonicNs(), cpu - lastCpu_});
        lastCpu_ = cpu;
        lastMono_ = monotonicNs();
    }

    static constexpr qint64 frameNs = 16'000'000 + 1'000'000;
    static constexpr qint64 cpuFrameNs = 16'000'000;

    static qint64 threadCpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }

    const int intervalMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    int overFrame_ = 0;
    qint64 lastCpu_ = 0;
    qint64 longestCpu_ = 0;
    int cpuOverFrame_ = 0;
    qint64 lastMono_ = 0;
    qint64 keepOverNs_ = 0;
    std::vector<Slice> kept_;
};

} // namespace tf::bench
