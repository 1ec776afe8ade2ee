#include "platform/sql/BackgroundCheckpoint.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

namespace tf::sql {

namespace {

BackgroundCheckpoint::Outcome copyLog(sqlite3* db, int mode)
{
    int logPages = -1;
    int copied = -1;
    // A busy or failed pass leaves the log as it was: a later round copies
    // the rest, and the log is still read as part of the database meanwhile,
    // so nothing is lost.
    sqlite3_wal_checkpoint_v2(db, nullptr, mode, &logPages, &copied);
    return {logPages, copied, logPages > 0 && copied == logPages};
}

bool nearlyCopied(const BackgroundCheckpoint::Outcome& outcome)
{
    return outcome.copiedPages >= 0 && outcome.logPages - outcome.copiedPages <= BackgroundCheckpoint::restartLeftover;
}

// Opens `db` when it is not open yet; false when it cannot be (a later
// round tries again).
bool opened(sqlite3*& db, const QByteArray& path)
{
    if (db)
        return true;
    // A new connection learns that the file keeps a log only once it reads.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, static_cast<int>(BackgroundCheckpoint::restartWait.count()));
        return true;
    }
    sqlite3_close_v2(db);
    db = nullptr;
    return false;
}

// Lets the system drop its cached pages of the log past `keptBytes`: the
// writer that starts the log over cuts the file back to that size, and
// freeing the cache of tens of megabytes inside that commit took the
// window's thread several milliseconds. Called once the whole log is in
// the database file, so those pages are clean and no longer needed to read.
void dropCachedTail(const QByteArray& path, int keptBytes)
{
    const int fd = ::open((path + "-wal").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::posix_fadvise(fd, keptBytes, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

} // namespace

BackgroundCheckpoint::Outcome BackgroundCheckpoint::runRound(sqlite3*& db, const QByteArray& path, bool startOver, bool pressed)
{
    Outcome outcome;
    const bool wasOpen = db != nullptr;
    if (opened(db, path)) {
        if (!wasOpen)
            ++connectionsOpened_;
        outcome = copyLog(db, SQLITE_CHECKPOINT_PASSIVE);
        // Passive passes first, each shorter than the last, until none is
        // left to copy while the writer is held off: with commits between
        // them, the held round copied and synced what came last, and another
        // user's commit waited for those syncs.
        const auto holdNow = [&] { return outcome.copiedAll || (pressed && nearlyCopied(outcome)); };
        for (int pass = 1; startOver && pass < passesBeforeRestart && !holdNow(); ++pass)
            outcome = copyLog(db, SQLITE_CHECKPOINT_PASSIVE);
        if (startOver && holdNow()) {
            ++writerHeld_;
            outcome = copyLog(db, SQLITE_CHECKPOINT_RESTART);
        }
        if (outcome.copiedAll)
            dropCachedTail(path, keptLogBytes_);
    }
    return outcome;
}

BackgroundCheckpoint::~BackgroundCheckpoint()
{
    if (running_.valid())
        running_.wait();
    sqlite3_close_v2(db_);
}

void BackgroundCheckpoint::logGrew(int logPages)
{
    if (logPages < pages || running())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (lastStart_ != std::chrono::steady_clock::time_point() && now - lastStart_ < pause)
        return;
    if (running_.valid())
        last_ = running_.get();
    const bool startOver = mustStartOver(logPages, now);
    lastStart_ = now;
    if (startOver)
        lastStartOver_ = now;
    ++roundsStarted_;
    running_ = std::async(std::launch::async, runRound, std::ref(db_), path_.toUtf8(), startOver, pressed(logPages));
}

bool BackgroundCheckpoint::pressed(int logPages) const
{
    return logPages >= restartMark_ + restartMark_ / 8;
}

bool BackgroundCheckpoint::running() const
{
    return running_.valid() && running_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

// A log that holds at least what the last round copied whole did not start
// over since: a reader or a newer commit kept it.
bool BackgroundCheckpoint::mustStartOver(int logPages, std::chrono::steady_clock::time_point now) const
{
    if (logPages >= restartMark_)
        return true;
    const bool rested = lastStartOver_ == std::chrono::steady_clock::time_point() || now - lastStartOver_ >= startOverPause_;
    return rested && last_.copiedAll && logPages >= last_.logPages;
}

} // namespace tf::sql
