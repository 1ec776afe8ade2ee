#pragma once

#include <QMutex>
#include <QUrl>

#include <functional>
#include <map>
#include <vector>

namespace tf::app {

// The bookkeeping of one drop's promised files, shared by the readers on
// the drop's queue and the main thread; every field under the one lock.
// The group counts the files still awaited across all receivers.
class PromisedFiles {
public:
    // Receiver `index` promises `count` files; the group waits for them.
    void expect(int index, int count);
    // One file of receiver `index` reported: counted and, unless it failed,
    // kept. A report for a receiver with nothing left is ignored.
    void report(int index, const QUrl& file, bool failed);
    // Once the group is empty, `done` runs on the thread that emptied it
    // (at once when it is empty already). Set once.
    void whenEmpty(std::function<void()> done);
    // The files kept: receivers in order, each one's in arrival order.
    std::vector<QUrl> take();

private:
    struct Arrival {
        int index = 0;
        QUrl url;
    };

    QMutex lock_;
    std::vector<Arrival> arrived_;
    std::map<int, int> left_;
    int awaited_ = 0;
    std::function<void()> done_;
};

} // namespace tf::app
