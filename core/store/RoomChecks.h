#pragma once

#include "core/model/records/EntityType.h"
#include "core/model/records/FileRecord.h"
#include "core/model/rules/Limits.h"
#include "platform/sql/Handle.h"

#include <QString>

#include <cstdint>

// How many files, links, item links, subtasks, notes and comments one to-do
// may hold, checked inside the write that inserts the child row so that a
// refusal rolls the whole create back. A failed check throws
// EngineError::invalid with the sentence for the user.
namespace tf::RoomChecks {

// Full when the to-do already holds `limit` rows of the child's table.
void ensureTaskHasRoom(EntityType child, const QString& taskID, std::int64_t limit, sql::Handle& h);
// Room for one more file on its to-do, and the file within the byte limit.
void ensureFileFits(const FileRecord& file, const Limits& limits, sql::Handle& h);

} // namespace tf::RoomChecks
