#include "core/store/RoomChecks.h"

namespace tf::RoomChecks {

void ensureTaskHasRoom(EntityType child, const QString& taskID, std::int64_t limit, sql::Handle& h)
{
    // The table name comes from the closed set of entity types, never from input.
    const auto count = h.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + child.table()
                                    + QStringLiteral(" WHERE task_id = ?"),
                                {taskID});
    const std::int64_t held = count && count->integer() ? *count->integer() : 0;
    // Room for one more means fewer than `limit` now.
    Limits::ensure(held + 1, limit, Limits::taskFullText());
}

void ensureFileFits(const FileRecord& file, const Limits& limits, sql::Handle& h)
{
    ensureTaskHasRoom(EntityType::file, file.taskID, limits.filesPerTask, h);
    limits.ensureFileSize(file.name, file.byteSize);
}

} // namespace tf::RoomChecks
