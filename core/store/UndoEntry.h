#pragma once

#include "core/model/records/TaskRecord.h"

#include <QString>

#include <cstdint>

namespace tf {

// One entry of the undo log: the deleted to-do as it was, decoded.
struct UndoEntry {
    std::int64_t seq = 0;
    QString taskID;
    TaskRecord task;
};

} // namespace tf
