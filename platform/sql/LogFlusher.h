#pragma once

#include "platform/sql/SqlError.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

namespace tf::sql {

// Brings a database's write-ahead log to the disk on a thread of its own,
// so that a commit that did not wait for the disk reaches it soon after,
// its writer never waiting: the log keeps commits in order, so one sync of
// it makes every commit so far safe from a machine's crash. The sync goes
// through a connection of its own, so the file layer under SQLite sees it as
// any other.
class LogFlusher {
public:
    // Told of a failed sync on the flusher's thread, once for a run of
    // failures: again only after a sync has succeeded.
    using FailureHandler = std::function<void(const SqlError&)>;

    explicit LogFlusher(QString path);
    // Syncs what was asked for, then stops.
    ~LogFlusher();
    LogFlusher(const LogFlusher&) = delete;
    LogFlusher& operator=(const LogFlusher&) = delete;

    void setFailureHandler(FailureHandler handler);

    // After a commit that must reach the disk: the log is synced at once,
    // or right after the sync in progress.
    void flushSoon();
    // Blocks until the commits asked for so far were synced, or their sync
    // failed (which the handler hears).
    void waitForFlush();

private:
    void run();
    // One sync of the log; false when it failed.
    bool syncLog();
    void openConnection();
    void failed(const SqlError& error);

    QString path_;
    sqlite3* db_ = nullptr;
    std::mutex lock_;
    std::condition_variable asked_;
    std::condition_variable done_;
    // Counts of asks, and of asks synced or failed.
    std::uint64_t askedFor_ = 0;
    std::uint64_t doneFor_ = 0;
    bool stopping_ = false;
    // Whether the last sync failed: the next failure is not told again.
    bool failing_ = false;
    FailureHandler onFailure_;
    std::thread thread_;
};

} // namespace tf::sql
