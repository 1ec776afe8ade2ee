#pragma once

// The mean of timings a driver adds up by hand, in milliseconds.

namespace tf::bench {

struct Mean {
    double total = 0;
    int runs = 0;
    void add(double ms)
    {
        total += ms;
        ++runs;
    }
    double value() const { return runs ? total / runs : 0; }
};

} // namespace tf::bench
