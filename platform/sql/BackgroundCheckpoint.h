#pragma once

#include <QString>

#include <future>

namespace tf::sql {

// Copies a write-ahead log back into its database file on a thread of its
// own, with a connection of its own, instead of inside the commit that
// filled the log: a checkpoint of a few megabytes takes tens of
// milliseconds, a commit on the main thread should not. The checkpoint is
// passive: it never waits for the writer or the readers, it copies what
// they leave free, and the next one copies the rest.
class BackgroundCheckpoint {
public:
    // Pages in the log past which a checkpoint starts (SQLite's own default).
    static constexpr int pages = 1000;

    explicit BackgroundCheckpoint(QString path) : path_(std::move(path)) {}
    // Waits for a checkpoint still running.
    ~BackgroundCheckpoint();
    BackgroundCheckpoint(const BackgroundCheckpoint&) = delete;
    BackgroundCheckpoint& operator=(const BackgroundCheckpoint&) = delete;

    // After each commit, with the pages the log now holds.
    void logGrew(int logPages);

private:
    QString path_;
    std::future<void> running_;
};

} // namespace tf::sql
