#include "platform/sql/BackgroundCheckpoint.h"

#include <sqlite3.h>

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

BackgroundCheckpoint::Outcome runRound(const QByteArray& path, bool startOver)
{
    BackgroundCheckpoint::Outcome outcome;
    sqlite3* db = nullptr;
    // A new connection learns that the file keeps a log only once it reads.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
        outcome = copyLog(db, SQLITE_CHECKPOINT_PASSIVE);
        // Passive passes first, so that only the latest commits are left to
        // copy while the writer is held off.
        for (int pass = 1; startOver && pass < BackgroundCheckpoint::passesBeforeRestart && !nearlyCopied(outcome); ++pass)
            outcome = copyLog(db, SQLITE_CHECKPOINT_PASSIVE);
        if (startOver && nearlyCopied(outcome)) {
            sqlite3_busy_timeout(db, static_cast<int>(BackgroundCheckpoint::restartWait.count()));
            outcome = copyLog(db, SQLITE_CHECKPOINT_RESTART);
        }
    }
    sqlite3_close_v2(db);
    return outcome;
}

} // namespace

BackgroundCheckpoint::~BackgroundCheckpoint()
{
    if (running_.valid())
        running_.wait();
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
    running_ = std::async(std::launch::async, runRound, path_.toUtf8(), startOver);
}

bool BackgroundCheckpoint::running() const
{
    return running_.valid() && running_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

// A log that holds at least what the last round copied whole did not start
// over since: a reader or a newer commit kept it.
bool BackgroundCheckpoint::mustStartOver(int logPages, std::chrono::steady_clock::time_point now) const
{
    if (logPages >= restartPages)
        return true;
    const bool rested = lastStartOver_ == std::chrono::steady_clock::time_point() || now - lastStartOver_ >= startOverPause;
    return rested && last_.copiedAll && logPages >= last_.logPages;
}

} // namespace tf::sql
