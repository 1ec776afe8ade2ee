#pragma once

#include "platform/sql/BackgroundCheckpoint.h"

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
    // One round on this thread, with the connection it opens or reuses.
    static BackgroundCheckpoint::Outcome runRound(sqlite3*& db, const QByteArray& path, bool startOver)
    {
        return BackgroundCheckpoint::runRound(db, path, startOver, false);
    }
};

} // namespace tf::sql
