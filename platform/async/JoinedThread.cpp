/*
 * Starts each piece of work on a new thread, which finishes the returned future itself. The thread
 * objects gather in one process-wide list, joined by a Qt post routine as the application ends and
 * by the list's destructor at exit.
 */
#include "platform/async/JoinedThread.h"

#include <QCoreApplication>
#include <QPromise>

#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tf {

namespace {

class JoinedThreads {
public:
    ~JoinedThreads() { joinAll(); }

    void add(std::thread thread)
    {
        const std::lock_guard lock(mutex_);
        threads_.push_back(std::move(thread));
    }

    void joinAll()
    {
        std::vector<std::thread> threads;
        {
            const std::lock_guard lock(mutex_);
            // Swapped out so that the joins run without the lock and add() never waits for work to
            // end. A second call finds only threads added since.
            threads.swap(threads_);
        }
        for (std::thread& thread : threads)
            thread.join();
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

JoinedThreads& joinedThreads()
{
    static JoinedThreads threads;
    // A static initialiser runs once, so the routine is registered once per process.
    static const bool joinedWithTheApplication = [] {
        qAddPostRoutine([] { threads.joinAll(); });
        return true;
    }();
    (void)joinedWithTheApplication;
    return threads;
}

} // namespace

QFuture<void> runOnJoinedThread(std::function<void()> work)
{
    QPromise<void> promise;
    QFuture<void> future = promise.future();
    promise.start();
    joinedThreads().add(std::thread([work = std::move(work), promise = std::move(promise)]() mutable {
        try {
            work();
        } catch (...) {
            promise.setException(std::current_exception());
        }
        promise.finish();
    }));
    return future;
}

} // namespace tf
