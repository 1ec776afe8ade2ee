/*
 * Counts promised files per index under a lock and calls back once the last one is reported,
 * failed ones included.
 */
#include "app/page/PromisedFiles.h"

#include <QMutexLocker>

#include <algorithm>

namespace tf::app {

void PromisedFiles::expect(int index, int count)
{
    QMutexLocker locked(&lock_);
    left_[index] = count;
    awaited_ += count;
}

void PromisedFiles::report(int index, const QUrl& file, bool failed)
{
    std::function<void()> done;
    {
        QMutexLocker locked(&lock_);
        const auto left = left_.find(index);
        // Reports for an unknown index or beyond its expected count are ignored, so they cannot
        // lower awaited_ for files still to come.
        if (left == left_.end() || left->second <= 0)
            return;
        --left->second;
        if (!failed)
            arrived_.push_back({index, file});
        if (--awaited_ == 0)
            done = std::move(done_);
    }
    // Called after the lock is released, so that done may call take, which locks again.
    if (done)
        done();
}

void PromisedFiles::whenEmpty(std::function<void()> done)
{
    {
        QMutexLocker locked(&lock_);
        if (awaited_ > 0) {
            done_ = std::move(done);
            return;
        }
    }
    done();
}

std::vector<QUrl> PromisedFiles::take()
{
    QMutexLocker locked(&lock_);
    // Files come out in index order, and within one index in order of arrival.
    std::stable_sort(arrived_.begin(), arrived_.end(),
        [](const Arrival& a, const Arrival& b) { return a.index < b.index; });
    std::vector<QUrl> files;
    files.reserve(arrived_.size());
    for (const Arrival& arrival : arrived_)
        files.push_back(arrival.url);
    arrived_.clear();
    return files;
}

} // namespace tf::app
