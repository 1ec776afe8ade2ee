#pragma once

#include "platform/sql/BackgroundCheckpoint.h"

#include <chrono>

namespace tf::sql {

// The tests' side of the background checkpoint.
class BackgroundCheckpointTesting {
public:
    // Rounds (each a thread) started so far in the process.
    static int roundsStarted() { return BackgroundCheckpoint::roundsStarted_.load(); }
    // Connections the rounds opened so far in the process.
    static int connectionsOpened() { return BackgroundCheckpoint::connectionsOpened_.load(); }
    // Rounds so far in the process that held the writer.
    static int writerHeld() { return BackgroundCheckpoint::writerHeld_.load(); }
    // Tells `checkpoint` the pages its log holds after a commit, as its
    // writer would, without starting a round.
    static void logHolds(BackgroundCheckpoint& checkpoint, int logPages) { checkpoint.turns_.logPages = logPages; }
    // One round on this thread, with the connection it opens or reuses.
    static BackgroundCheckpoint::Outcome runRound(sqlite3*& db, const QByteArray& path, bool startOver)
    {
        BackgroundCheckpoint::Turns writers;
        return BackgroundCheckpoint::runRound(db, path,
                                              startOver ? std::optional(BackgroundCheckpoint::Hold::afterPasses)
                                                        : std::nullopt,
                                              false, writers);
    }
    // One round of `checkpoint` on this thread that makes its log start over
    // (`pressed`: a log an eighth past its mark), with the connection it
    // opens or reuses.
    static BackgroundCheckpoint::Outcome startOver(BackgroundCheckpoint& checkpoint, bool pressed = false)
    {
        const bool skipping = checkpoint.writers_ == BackgroundCheckpoint::Writers::skipTheDisk;
        return BackgroundCheckpoint::runRound(checkpoint.db_, checkpoint.path_.toUtf8(),
                                              skipping ? BackgroundCheckpoint::Hold::unsynced
                                                       : BackgroundCheckpoint::Hold::betweenTurns,
                                              pressed, checkpoint.turns_);
    }
    // The same for a log past its mark, of a checkpoint whose writers skip
    // the disk.
    static BackgroundCheckpoint::Outcome startOverPastTheMark(BackgroundCheckpoint& checkpoint, bool pressed)
    {
        return BackgroundCheckpoint::runRound(checkpoint.db_, checkpoint.path_.toUtf8(),
                                              BackgroundCheckpoint::Hold::afterPasses, pressed, checkpoint.turns_);
    }
    // The SQLite file layer that rounds open their connections through from
    // now on (registered by that name); null for SQLite's default.
    static void openRoundsThrough(const char* fileLayer) { BackgroundCheckpoint::fileLayer_ = fileLayer; }
    // Whether the next round of `checkpoint` makes its log of `logPages`
    // start over, `since` after the last round that did, the round before
    // having copied that log whole or not (either way, a reader or a newer
    // commit kept the log from starting over).
    static bool startsOverAfter(BackgroundCheckpoint& checkpoint, std::chrono::milliseconds since, int logPages, bool copiedWhole)
    {
        const auto now = std::chrono::steady_clock::now();
        checkpoint.last_ = BackgroundCheckpoint::Outcome{logPages, copiedWhole ? logPages : logPages / 2, copiedWhole};
        checkpoint.lastStartOver_ = now - since;
        return checkpoint.mustStartOver(logPages, now);
    }
    // Whether a round of `checkpoint` on a log of `logPages` may hold the
    // writer with a few pages still to copy.
    static bool pressed(const BackgroundCheckpoint& checkpoint, int logPages) { return checkpoint.pressed(logPages); }
};

} // namespace tf::sql
