#pragma once

#include "platform/sql/BackgroundCheckpoint.h"

namespace tf::sql {

// The tests' side of the background checkpoint.
class BackgroundCheckpointTesting {
public:
    // Rounds (each a thread and a connection) started so far in the process.
    static int roundsStarted() { return BackgroundCheckpoint::roundsStarted_.load(); }
};

} // namespace tf::sql
