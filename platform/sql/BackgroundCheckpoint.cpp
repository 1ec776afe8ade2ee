#include "platform/sql/BackgroundCheckpoint.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <thread>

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

// The pages a pass left to copy; a failed pass left them all.
int pagesLeft(const BackgroundCheckpoint::Outcome& outcome)
{
    return outcome.copiedPages < 0 ? std::numeric_limits<int>::max() : outcome.logPages - outcome.copiedPages;
}

// Opens `db` when it is not open yet; false when it cannot be (a later
// round tries again).
bool opened(sqlite3*& db, const QByteArray& path, const char* fileLayer)
{
    if (db)
        return true;
    // A new connection learns that the file keeps a log only once it reads.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, fileLayer) == SQLITE_OK &&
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

int userVersion(sqlite3* db)
{
    int version = -1;
    sqlite3_exec(db, "PRAGMA user_version", [](void* to, int, char** values, char**) {
        *static_cast<int*>(to) = values[0] ? std::atoi(values[0]) : -1;
        return 0;
    }, &version, nullptr);
    return version;
}

// Begins an emptied log with a commit that changes nothing: its first commit
// writes the log's new header and syncs it, and this one does so on the
// round's thread rather than the writer's. The commit rewrites the user
// version to what it is, inside the same transaction, so no one reads a
// difference. At synchronous = NORMAL the commit itself skips the disk;
// the header's sync is SQLite's own and keeps the log's order after a
// power loss. A failed attempt leaves the log empty: the writer's next commit
// begins it then, as it would without this.
void beginTheLog(sqlite3* db)
{
    if (sqlite3_exec(db, "PRAGMA synchronous = NORMAL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    const int version = userVersion(db);
    const QByteArray rewrite = "PRAGMA user_version = " + QByteArray::number(version) + "; COMMIT";
    if (version < 0 || sqlite3_exec(db, rewrite.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace

BackgroundCheckpoint::Outcome BackgroundCheckpoint::runRound(sqlite3*& db, const QByteArray& path,
                                                            std::optional<Hold> startOver, bool pressed, Turns& writers)
{
    Outcome outcome;
    const bool wasOpen = db != nullptr;
    if (!opened(db, path, fileLayer_.load()))
        return outcome;
    if (!wasOpen)
        ++connectionsOpened_;
    outcome = copyLog(db, SQLITE_CHECKPOINT_PASSIVE);
    if (startOver == Hold::unsynced)
        startOverOnTurn(db, writers, outcome);
    else if (startOver == Hold::betweenTurns)
        startOverBetweenTurns(db, writers, pressed, outcome);
    else if (startOver == Hold::afterPasses)
        startOverAfterPasses(db, writers, pressed, outcome);
    if (outcome.copiedAll)
        dropCachedTail(path, keptLogBytes_);
    return outcome;
}

// Passive passes first, each shorter than the last, until none is left to
// copy while the writer is held off: with commits between them, the held
// round copied and synced what came last, and another user's commit waited
// for those syncs. When a pass no longer gains on the writer (on a busy
// machine its commits come faster than a pass copies them, or a reader
// keeps them), more of them only let the log grow: the round stops, and
// pressed, holds the writer under its turn, so that nothing comes during
// the held call's copy.
void BackgroundCheckpoint::startOverAfterPasses(sqlite3* db, Turns& writers, bool pressed, Outcome& outcome)
{
    const auto holdNow = [&] { return outcome.copiedAll || (pressed && nearlyCopied(outcome)); };
    for (int pass = 1, behind = pagesLeft(outcome); pass < passesBeforeRestart && !holdNow(); ++pass) {
        outcome = copyLog(db, SQLITE_CHECKPOINT_PASSIVE);
        if (!holdNow() && pagesLeft(outcome) >= behind)
            break;
        behind = pagesLeft(outcome);
    }
    if (holdNow()) {
        // Copied whole with no commit since, the log is emptied and begun here
        // as below its mark: started over by the held call, the writer's next
        // commit would cut its file back and sync its new header.
        if (!(outcome.copiedAll && startOverUnsynced(db, writers, outcome)))
            startOverHeld(db, outcome);
    } else if (pressed) {
        const std::lock_guard turn(writers.turn);
        startOverHeld(db, outcome);
    }
}

// A pass copies what was committed before it began; commits during its syncs
// are left for the next. Only a pass that no commit followed leaves the held
// call nothing to copy: the passes are spread out, so that one of them
// falls after the last commit of a run of them, which may start no round
// of its own.
void BackgroundCheckpoint::startOverOnTurn(sqlite3* db, Turns& writers, Outcome& outcome)
{
    bool startedOver = outcome.copiedAll && startOverUnsynced(db, writers, outcome);
    for (int pass = 1; pass < passesBeforeRestart && !startedOver; ++pass) {
        // On a busy disk a pass's syncs are slow, and no other round starts
        // while this one runs: a log gone past its mark meanwhile starts over
        // as one past it at the round's start would.
        if (writers.logPages.load() >= writers.mark) {
            startOverAfterPasses(db, writers, pressedNow(writers), outcome);
            return;
        }
        std::this_thread::sleep_for(pause);
        outcome = copyLog(db, SQLITE_CHECKPOINT_PASSIVE);
        startedOver = outcome.copiedAll && startOverUnsynced(db, writers, outcome);
    }
}

bool BackgroundCheckpoint::startOverUnsynced(sqlite3* db, Turns& writers, Outcome& outcome)
{
    const std::lock_guard turn(writers.turn);
    if (writers.logPages.load() != outcome.logPages)
        return false;
    ++writerHeld_;
    int logPages = -1;
    int copied = -1;
    // The log is emptied here rather than cut back in the commit that starts
    // it over, which would free its blocks on the window's thread. SQLite
    // empties it only once its header no longer names the copied frames: a
    // log cut short under its old header would, after a kill, be read again
    // up to the cut, and the database would read as of an earlier commit.
    // Emptied, the log holds no frame, so the round leaves the pass's figures.
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logPages, &copied) != SQLITE_OK)
        outcome = {logPages, copied, logPages > 0 && copied == logPages};
    else
        beginTheLog(db);
    return true;
}

// Each pass copies what came during the last; one that no commit followed
// leaves the held call nothing. Pressed past its mark, the log starts over
// with at most a pass's worth of pages left: after a slow pass, a held call
// that copied what came during it kept the writer for tens of milliseconds.
void BackgroundCheckpoint::startOverBetweenTurns(sqlite3* db, Turns& writers, bool pressed, Outcome& outcome)
{
    // A log pressed past its mark during a slow round is pressed all the same.
    const auto leftover = [&] { return pressed || pressedNow(writers) ? pages : 0; };
    bool startedOver = startOverOnTheirTurn(db, writers, leftover(), outcome);
    for (int pass = 1; pass < passesBeforeRestart && !startedOver; ++pass) {
        outcome = copyLog(db, SQLITE_CHECKPOINT_PASSIVE);
        startedOver = startOverOnTheirTurn(db, writers, leftover(), outcome);
    }
}

bool BackgroundCheckpoint::startOverOnTheirTurn(sqlite3* db, Turns& writers, int leftover, Outcome& outcome)
{
    if (outcome.copiedPages < 0)
        return false;
    const std::lock_guard turn(writers.turn);
    if (writers.logPages.load() - outcome.copiedPages > leftover)
        return false;
    startOverHeld(db, outcome);
    return true;
}

bool BackgroundCheckpoint::pressedNow(const Turns& writers)
{
    return writers.logPages.load() >= writers.mark + writers.mark / 8;
}

void BackgroundCheckpoint::startOverHeld(sqlite3* db, Outcome& outcome)
{
    ++writerHeld_;
    outcome = copyLog(db, SQLITE_CHECKPOINT_RESTART);
}

BackgroundCheckpoint::~BackgroundCheckpoint()
{
    if (running_.valid())
        running_.wait();
    sqlite3_close_v2(db_);
}

std::unique_lock<std::mutex> BackgroundCheckpoint::writerTurn()
{
    return std::unique_lock(turns_.turn);
}

void BackgroundCheckpoint::logGrew(int logPages)
{
    turns_.logPages = logPages;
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
    running_ = std::async(std::launch::async, runRound, std::ref(db_), path_.toUtf8(),
                          startOver ? std::optional(hold(logPages)) : std::nullopt, pressed(logPages),
                          std::ref(turns_));
}

// Past its mark the log must start over, even at the cost of a wait.
BackgroundCheckpoint::Hold BackgroundCheckpoint::hold(int logPages) const
{
    if (writers_ == Writers::waitForTheDisk)
        return Hold::betweenTurns;
    return logPages < restartMark_ ? Hold::unsynced : Hold::afterPasses;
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
