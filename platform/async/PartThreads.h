#pragma once

#include <QThreadPool>

#include <functional>

namespace tf {

// A few threads kept for work split into parts. run() runs part 0 on the
// calling thread and the others on the kept threads, and returns once every
// part has ended, rethrowing the lowest failed part's exception. Threads
// started for every run would fault their stacks and heaps in again each
// time, which costs more than a short part. The threads are as many as the
// most parts a run had, less one.
class PartThreads {
public:
    PartThreads();
    PartThreads(const PartThreads&) = delete;
    PartThreads& operator=(const PartThreads&) = delete;

    // Parts must not call run() on the same threads again.
    void run(int parts, const std::function<void(int)>& part);

private:
    QThreadPool pool_;
};

} // namespace tf
