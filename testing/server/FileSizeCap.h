#pragma once

// Makes every file this process writes stop at a size, as a full disk
// would stop it: a write past the cap writes what fits and then fails
// (EFBIG) instead of raising SIGXFSZ. The old cap and signal action come
// back when it ends. The cap is the process's: tests that set one run
// alone in their process, as CTest runs them.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace tf::server::testing {

class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &old_), 0);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        EXPECT_EQ(sigaction(SIGXFSZ, &ignore, &oldAction_), 0);
        rlimit capped = old_;
        capped.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    }
    ~FileSizeCap()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        sigaction(SIGXFSZ, &oldAction_, nullptr);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit old_ = {};
    struct sigaction oldAction_ = {};
};

} // namespace tf::server::testing
