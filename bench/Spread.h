#pragma once

// Timings a driver takes one at a time, in milliseconds, and their spread:
// a mean inside a frame can hide the few slow ones a person sees as a
// stutter, so the high percentiles and the longest are printed beside it.

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace tf::bench {

class Spread {
public:
    void add(double ms) { ms_.push_back(ms); }
    void clear() { ms_.clear(); }
    std::size_t size() const { return ms_.size(); }

    double mean() const
    {
        return ms_.empty() ? 0 : std::accumulate(ms_.begin(), ms_.end(), 0.0) / static_cast<double>(ms_.size());
    }

    // The nearest-rank percentile, `p` from 0 to 1.
    double percentile(double p) const
    {
        if (ms_.empty())
            return 0;
        std::vector<double> sorted = ms_;
        std::sort(sorted.begin(), sorted.end());
        const auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
        return sorted[i];
    }

    double longest() const { return ms_.empty() ? 0 : *std::max_element(ms_.begin(), ms_.end()); }

    std::size_t over(double limit) const
    {
        return static_cast<std::size_t>(std::count_if(ms_.begin(), ms_.end(), [limit](double v) { return v > limit; }));
    }

    // One line: "label  n  mean  p50  p90  p99  max  over the limit".
    void print(const char* label, double limit) const
    {
        std::printf("  %-34s n=%4zu  mean %7.2f  p50 %7.2f  p90 %7.2f  p99 %7.2f  max %7.2f ms  %zu over %.0f ms\n", label,
            size(), mean(), percentile(0.5), percentile(0.9), percentile(0.99), longest(), over(limit), limit);
    }

private:
    std::vector<double> ms_;
};

} // namespace tf::bench
