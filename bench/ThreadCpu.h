#pragma once

// The calling thread's own CPU time, which a busy machine does not
// lengthen the way it lengthens wall time.

#include <time.h>

namespace tf::bench {

// Milliseconds of CPU time the calling thread has used so far.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace tf::bench
