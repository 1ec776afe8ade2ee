/*
 * Counts rows table by table, plus the pending ones on their own. Each count goes through one
 * helper that turns a scalar query into a plain number, and rowCounts runs all of its queries on
 * the handle of a single read.
 */
#include "core/store/Store.h"

namespace tf {

namespace {

std::int64_t countOf(sql::Handle& h, const QString& statement)
{
    // No value, or one that is not an integer, counts as 0; a statement that throws is not caught
    // here.
    const auto value = h.scalar(statement);
    return value && value->integer() ? *value->integer() : 0;
}

} // namespace

Store::RowCounts Store::rowCounts() const
{
    return read([](sql::Handle& h) {
        RowCounts counts;
        counts.lists = countOf(h, QStringLiteral("SELECT COUNT(*) FROM lists"));
        counts.privateFolders = countOf(h, QStringLiteral("SELECT COUNT(*) FROM private_folders"));
        counts.sharedFolders = countOf(h, QStringLiteral("SELECT COUNT(*) FROM shared_folders"));
        // The two task counts split on exactly 0 and 1, so a row with any other value would be in
        // neither.
        counts.openTasks = countOf(h, QStringLiteral("SELECT COUNT(*) FROM tasks WHERE completed = 0"));
        counts.completedTasks = countOf(h, QStringLiteral("SELECT COUNT(*) FROM tasks WHERE completed = 1"));
        counts.subtasks = countOf(h, QStringLiteral("SELECT COUNT(*) FROM subtasks"));
        counts.comments = countOf(h, QStringLiteral("SELECT COUNT(*) FROM comments"));
        counts.files = countOf(h, QStringLiteral("SELECT COUNT(*) FROM files"));
        return counts;
    });
}

std::int64_t Store::pendingCount() const
{
    return read([](sql::Handle& h) { return countOf(h, QStringLiteral("SELECT COUNT(*) FROM pending")); });
}

} // namespace tf
