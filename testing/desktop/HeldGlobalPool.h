#pragma once

// Test code only: every thread of Qt's global pool busy until released, as
// other work on it keeps them on a busy machine. Qt's raster engine hands
// large fills to that pool; a fill painted meanwhile that needs it waits
// until the holders give up, and the release counts them.

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>

namespace tf::testing {

class HeldGlobalPool {
public:
    explicit HeldGlobalPool(int patienceMs = 2000) : threads_(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < threads_; ++i) {
            QThreadPool::globalInstance()->start([this, patienceMs] {
                started_.release();
                if (!released_.tryAcquire(1, patienceMs)) {
                    ++gaveUp_;
                }
            });
        }
        started_.acquire(threads_);
    }

    HeldGlobalPool(const HeldGlobalPool&) = delete;
    HeldGlobalPool& operator=(const HeldGlobalPool&) = delete;

    ~HeldGlobalPool() { release(); }

    // How many holders waited out their patience: a paint waited for them.
    int release()
    {
        if (!done_) {
            done_ = true;
            released_.release(threads_);
            QThreadPool::globalInstance()->waitForDone();
        }
        return gaveUp_;
    }

private:
    const int threads_;
    bool done_ = false;
    QSemaphore started_;
    QSemaphore released_;
    std::atomic<int> gaveUp_{0};
};

} // namespace tf::testing
