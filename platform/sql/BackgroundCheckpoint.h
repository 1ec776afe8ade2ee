#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>

struct sqlite3;

namespace tf::sql {

// Copies a write-ahead log back into its database file on a thread of its
// own, with a connection of its own, instead of inside the commit that
// filled the log: a checkpoint of a few megabytes takes tens of
// milliseconds, a commit on the main thread should not. The checkpoint is
// passive: it never waits for the writer or the readers, it copies what
// they leave free, and the next one copies the rest.
//
// Under steady writes a passive copy never catches up: the log starts over
// only once everything in it was copied and no reader still needs it, and
// there is always a newer commit or an older reader. So when a copy got
// everything but the log did not start over, or the log grew far past its
// mark, one round may hold the writer and wait for the readers, briefly,
// to make it start over; if it cannot, it gives up and a later one tries.
//
// The held call copies and syncs whatever was committed since the pass
// before it, and the writer waits for those syncs. A writer whose commits
// skip the disk (Writers::skipTheDisk) must not wait for it: its write
// transactions take a turn (writerTurn), and a round holds the writer only
// under that turn and only when no commit came since a pass copied the
// whole log, so the held call has nothing to copy or sync. A log past its
// mark must start over all the same: a round then holds them so when it
// can, else as any other, once its passes nearly caught up; pressed
// further, with passes that no longer gain on the writer, it holds them
// under their turn with what is left, so that a busy machine does not let
// the log grow without bound.
//
// Writers that wait for the disk take a turn too: a round that held them
// without it waited for a write in progress and mostly gave up, and under
// long work the log grew past a hundred megabytes. Under the turn a round
// holds them only when no commit came since its pass, and a log pressed
// past its mark with at most a pass's worth left, so that it stays short.
class BackgroundCheckpoint {
public:
    enum class Writers { waitForTheDisk, skipTheDisk };

    // Pages in the log past which a checkpoint starts (SQLite's own default).
    static constexpr int pages = 1000;
    // Pages past which a round makes the log start over.
    static constexpr int restartPages = 10 * pages;
    // Longest a round that makes the log start over waits for the writer, or
    // for the readers of the old log, before it gives up.
    static constexpr std::chrono::milliseconds restartWait{5};
    // A round holds the writer once a passive pass copied the whole log, so
    // that the writer waits for no copy and no sync; past pressedPages, once
    // at most restartLeftover pages are left after up to passesBeforeRestart
    // passive passes: the writer then waits for their copy and a sync of
    // each file.
    static constexpr int restartLeftover = 64;
    static constexpr int passesBeforeRestart = 6;
    static constexpr int pressedPages = restartPages + restartPages / 8;
    // Least time between the starts of two rounds: past the mark every
    // commit would start one, each syncing twice.
    static constexpr std::chrono::milliseconds pause{10};
    // Least time between two rounds that hold the writer for a log that
    // is not yet past restartPages: each makes a commit or two wait.
    static constexpr std::chrono::milliseconds startOverPause{1000};
    // Bytes a log's file keeps when it starts over, unless the process asks
    // for more (keepLogBytes).
    static constexpr int keptBytes = 4 * 1024 * 1024;

    // Bytes a log's file is cut back to when the log starts over, for every
    // database of the process opened from now on. A process whose logs grow
    // as large again soon keeps more: a sync of a file that grew commits the
    // file system's journal, and that waits for other files' data too.
    static void keepLogBytes(int bytes) { keptLogBytes_ = bytes; }
    static int keptLogBytes() { return keptLogBytes_; }
    // The least time between two rounds that hold the writer for a log not
    // yet past restartPages, for every database of the process opened from
    // now on. A process of steady writes, each waiting for the disk, keeps
    // its log short with a shorter one: a log that starts over once a
    // second holds a second of writes, and its file grows to hold them.
    static void startOverEvery(std::chrono::milliseconds pause) { startOverMs_ = static_cast<int>(pause.count()); }
    // Pages past which a round makes the log start over (restartPages,
    // and an eighth more for pressedPages), for every database of the
    // process opened from now on. Under steady writes a passive pass seldom
    // copies the whole log, so the log reaches this mark between two starts
    // over.
    static void startOverPast(int logPages) { startOverPages_ = logPages; }

    explicit BackgroundCheckpoint(QString path, Writers writers = Writers::waitForTheDisk)
        : path_(std::move(path)), startOverPause_(startOverMs_.load()), restartMark_(startOverPages_.load()),
          writers_(writers)
    {
        turns_.mark = restartMark_;
    }
    // Waits for a checkpoint still running, then closes the connection.
    ~BackgroundCheckpoint();
    BackgroundCheckpoint(const BackgroundCheckpoint&) = delete;
    BackgroundCheckpoint& operator=(const BackgroundCheckpoint&) = delete;

    // After each commit, with the pages the log now holds.
    void logGrew(int logPages);
    // Held by a write transaction from its begin until after its commit.
    std::unique_lock<std::mutex> writerTurn();

    // What one round left: the pages the log held and those copied, and
    // whether it copied them all.
    struct Outcome {
        int logPages = 0;
        int copiedPages = 0;
        bool copiedAll = false;
    };

private:
    friend class BackgroundCheckpointTesting;

    // The writers' turn, the pages the log held after their last commit,
    // and the mark past which it must start over.
    struct Turns {
        std::mutex turn;
        std::atomic<int> logPages = 0;
        int mark = restartPages;
    };

    // How a round that makes the log start over holds the writers.
    enum class Hold {
        // Writers that skip the disk, the log not yet past its mark.
        unsynced,
        // Writers that wait for the disk.
        betweenTurns,
        // Writers that skip the disk, the log past its mark.
        afterPasses,
    };
    // `startOver`: none for a round that only copies. `pressed`: the log is
    // an eighth past its mark (pressedPages).
    static Outcome runRound(sqlite3*& db, const QByteArray& path, std::optional<Hold> startOver, bool pressed,
                            Turns& writers);
    // After the round's first pass, in `outcome`: for writers held without
    // their turn (those that skip the disk, past the log's mark), and for
    // those that skip it on their turn.
    static void startOverAfterPasses(sqlite3* db, Turns& writers, bool pressed, Outcome& outcome);
    static void startOverOnTurn(sqlite3* db, Turns& writers, Outcome& outcome);
    // Holds the writer under its turn when no commit came since `outcome`'s
    // pass, so the held call copies and syncs nothing, and empties the log;
    // false when a commit came.
    static bool startOverUnsynced(sqlite3* db, Turns& writers, Outcome& outcome);
    // After the round's first pass, for writers that wait for the disk.
    static void startOverBetweenTurns(sqlite3* db, Turns& writers, bool pressed, Outcome& outcome);
    // Holds the writer under its turn when at most `leftover` pages are
    // left to copy after `outcome`'s pass (none: the held call copies and
    // syncs nothing); false when more are.
    static bool startOverOnTheirTurn(sqlite3* db, Turns& writers, int leftover, Outcome& outcome);
    // Holds the writer with what is left to copy.
    static void startOverHeld(sqlite3* db, Outcome& outcome);
    // Whether the writers' last commit left the log an eighth past its mark.
    static bool pressedNow(const Turns& writers);
    bool running() const;
    Hold hold(int logPages) const;
    bool pressed(int logPages) const;
    bool mustStartOver(int logPages, std::chrono::steady_clock::time_point now) const;

    QString path_;
    const std::chrono::milliseconds startOverPause_;
    const int restartMark_;
    // The rounds' connection, used by one round at a time and kept between
    // them: opening one reads the whole schema, which on a busy file took
    // the cores its writer needs as often as rounds start.
    sqlite3* db_ = nullptr;
    std::future<Outcome> running_;
    Outcome last_;
    std::chrono::steady_clock::time_point lastStart_;
    std::chrono::steady_clock::time_point lastStartOver_;
    const Writers writers_;
    Turns turns_;
    // Rounds started by every checkpoint of the process.
    static inline std::atomic<int> roundsStarted_ = 0;
    static inline std::atomic<int> keptLogBytes_ = keptBytes;
    static inline std::atomic<int> startOverMs_ = static_cast<int>(startOverPause.count());
    static inline std::atomic<int> startOverPages_ = restartPages;
    // Connections the rounds opened, in the whole process.
    static inline std::atomic<int> connectionsOpened_ = 0;
    // Rounds of the process that held the writer to start the log over.
    static inline std::atomic<int> writerHeld_ = 0;
    // The SQLite file layer the rounds open their connections through; null
    // for SQLite's default.
    static inline std::atomic<const char*> fileLayer_ = nullptr;
};

} // namespace tf::sql
