/*
 * Answers count() from a temporary table and runs one COUNT(*) over tasks for a list the table
 * does not hold yet. Triggers set up by the constructor adjust that row afterwards, and refresh()
 * runs first in every count to drop rows that may be stale. seen_ and kept_ live outside the
 * database, so a rollback does not restore them.
 */
#include "server/model/ListTaskCounts.h"

#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"

namespace tf::server {

namespace {

// Names no table: its count moves only on a rollback and on another
// connection's commit.
const QString kOthers = QStringLiteral("list_task_counts of other connections");

// The triggers only UPDATE, so a list never counted gets no row from them. The WHEN test skips an
// update that sets list_id to the value it had.
const QString kSetUp = QStringLiteral(
    "CREATE TEMP TABLE IF NOT EXISTS list_task_counts (list_id TEXT PRIMARY KEY NOT NULL, n INTEGER NOT NULL);"
    "CREATE TEMP TRIGGER IF NOT EXISTS list_task_counts_insert AFTER INSERT ON main.tasks BEGIN"
    " UPDATE list_task_counts SET n = n + 1 WHERE list_id = NEW.list_id; END;"
    "CREATE TEMP TRIGGER IF NOT EXISTS list_task_counts_delete AFTER DELETE ON main.tasks BEGIN"
    " UPDATE list_task_counts SET n = n - 1 WHERE list_id = OLD.list_id; END;"
    "CREATE TEMP TRIGGER IF NOT EXISTS list_task_counts_move AFTER UPDATE OF list_id ON main.tasks"
    " WHEN OLD.list_id IS NOT NEW.list_id BEGIN"
    " UPDATE list_task_counts SET n = n - 1 WHERE list_id = OLD.list_id;"
    " UPDATE list_task_counts SET n = n + 1 WHERE list_id = NEW.list_id; END;");

} // namespace

ListTaskCounts::ListTaskCounts(sql::Database& db)
{
    db.write([](sql::Handle& h) { h.executeScript(kSetUp); });
}

void ListTaskCounts::refresh(sql::Handle& h)
{
    const std::uint64_t now = h.writeCount(kOthers);
    // seen_ starts empty and equals no number, so the first call clears the table as well.
    if (seen_ == now && kept_ < maxKept)
        return;
    h.execute(QStringLiteral("DELETE FROM temp.list_task_counts"));
    seen_ = now;
    kept_ = 0;
}

std::int64_t ListTaskCounts::count(sql::Handle& h, const QString& listId)
{
    refresh(h);
    // A list without to-dos is kept as a row with n = 0; only a missing row means "not counted
    // yet".
    if (const auto kept = h.scalar(QStringLiteral("SELECT n FROM temp.list_task_counts WHERE list_id = ?"), {listId}))
        return kept->integer() ? *kept->integer() : 0;
    const auto counted = h.scalar(QStringLiteral("SELECT COUNT(*) FROM main.tasks WHERE list_id = ?"), {listId});
    const std::int64_t n = counted && counted->integer() ? *counted->integer() : 0;
    h.execute(QStringLiteral("INSERT INTO temp.list_task_counts (list_id, n) VALUES (?, ?)"), {listId, static_cast<long long>(n)});
    ++kept_;
    return n;
}

} // namespace tf::server
