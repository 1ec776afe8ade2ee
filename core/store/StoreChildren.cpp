/*
 * Reads the rows that hang off a to-do, its subtasks and links, and the block list of the
 * signed-in user. The overloads taking only an id open a read and pass its handle to the ones that
 * do the query, which can also run inside a caller's own read or write.
 */
#include "core/model/values/Text.h"
#include "core/store/Store.h"
#include "core/store/StoreRows.h"

#include <algorithm>

namespace tf {

namespace {

// By the lowercased display name, then the smaller id.
bool blockOrder(const BlockRecord& a, const BlockRecord& b)
{
    // "Alice" and "alice" compare equal here, so the smaller id decides and the order stays the
    // same from read to read.
    const int byName = Text::compareLowercased(a.displayName(), b.displayName());
    if (byName != 0)
        return byName < 0;
    return Text::comparePlain(a.id, b.id) < 0;
}

} // namespace

std::vector<SubtaskRecord> Store::subtasks(const QString& taskID) const
{
    return read([&](sql::Handle& h) { return subtasks(taskID, h); });
}

std::vector<SubtaskRecord> Store::subtasks(const QString& taskID, sql::Handle& h)
{
    // Positions are compared byte by byte, so "Z0" comes before "a1"; rows with the same position
    // fall back to the id.
    return RowCoding::queryAll<SubtaskRecord>(h,
        QStringLiteral("SELECT * FROM subtasks WHERE task_id = ? ORDER BY position COLLATE BINARY, id"), {taskID});
}

Store::SubtaskProgress Store::subtaskProgress(const QString& taskID) const
{
    // Both numbers come from this one list, so done can't exceed the total even if a write lands
    // in between.
    const std::vector<SubtaskRecord> all = subtasks(taskID);
    const auto done = std::count_if(all.begin(), all.end(), [](const SubtaskRecord& s) { return s.completed; });
    return SubtaskProgress{static_cast<std::int64_t>(done), static_cast<std::int64_t>(all.size())};
}

std::vector<LinkRecord> Store::links(const QString& taskID) const
{
    return read([&](sql::Handle& h) { return links(taskID, h); });
}

std::vector<LinkRecord> Store::links(const QString& taskID, sql::Handle& h)
{
    return RowCoding::queryAll<LinkRecord>(h,
        QStringLiteral("SELECT * FROM links WHERE task_id = ? ORDER BY position COLLATE BINARY, id"), {taskID});
}

std::map<QString, std::int64_t> Store::linkCounts(const QString& listID) const
{
    return read([&](sql::Handle& h) {
        // A to-do without links forms no group and is missing from the map, rather than present
        // with 0.
        return StoreRows::counts(
            h.query(QStringLiteral("SELECT task_id, COUNT(*) AS n FROM links WHERE list_id = ? GROUP BY task_id"),
                {listID}),
            QStringLiteral("task_id"));
    });
}

std::vector<BlockRecord> Store::blocks() const
{
    const std::optional<QString> me = currentUserID();
    if (!me)
        return {};
    std::vector<BlockRecord> out = read([&](sql::Handle& h) {
        return RowCoding::queryAll<BlockRecord>(h, QStringLiteral("SELECT * FROM blocks WHERE user_id = ?"), {*me});
    });
    // Sorted here and not in the query, because the order goes by displayName(), which is worked
    // out on the record.
    std::stable_sort(out.begin(), out.end(), blockOrder);
    return out;
}

bool Store::isBlocked(const QString& userID) const
{
    const std::vector<BlockRecord> all = blocks();
    return std::any_of(all.begin(), all.end(), [&](const BlockRecord& b) { return b.blockedUserID == userID; });
}

void Store::replaceBlocks(const std::optional<std::vector<BlockRecord>>& blocks, sql::Handle& h)
{
    // No value leaves the stored blocks as they are, while an empty list clears them.
    if (!blocks)
        return;
    // Removes the rows of every user, not just the current one. It shares the caller's handle with
    // the inserts, so both belong to the same write.
    h.execute(QStringLiteral("DELETE FROM blocks"));
    for (const BlockRecord& block : *blocks)
        RowCoding::insert(h, block);
}

} // namespace tf
