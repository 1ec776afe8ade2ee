/*
 * Reads the position keys, open to-dos and counts that new or moved items are placed by. Open
 * to-dos are ordered by position and then id, so equal keys still have one fixed order. The first
 * and last task keys and the task count include completed to-dos, which the open order leaves out.
 */
#include "core/store/Store.h"

#include <algorithm>

namespace tf {

namespace {

std::int64_t countOf(const QString& sql, const QString& argument, sql::Handle& h)
{
    // Fit only for COUNT queries, which return one integer even when nothing matches; a query that
    // gave no row or NULL would leave nothing to dereference.
    return *h.scalar(sql, {argument})->integer();
}

// The text of a one-value query (MIN or MAX of a key column); none when NULL.
std::optional<QString> keyOf(const QString& sql, const QString& argument, sql::Handle& h)
{
    const std::optional<sql::Value> value = h.scalar(sql, {argument});
    // MIN or MAX over no rows still returns a row, but its value is NULL and has no text.
    if (!value || !value->text())
        return std::nullopt;
    return *value->text();
}

} // namespace

std::optional<QString> Store::firstTaskPosition(const QString& listID, sql::Handle& h)
{
    return keyOf(QStringLiteral("SELECT MIN(position) FROM tasks WHERE list_id = ?"), listID, h);
}

std::optional<QString> Store::lastTaskPosition(const QString& listID, sql::Handle& h)
{
    return keyOf(QStringLiteral("SELECT MAX(position) FROM tasks WHERE list_id = ?"), listID, h);
}

std::vector<StarPlacement::Item> Store::openTaskOrder(const QString& listID, sql::Handle& h)
{
    return openTasksInOrder(listID, std::nullopt, h);
}

// The starred run at the top is short, so its head is read a few rows first
// and more only when they all belong to it: a star in a list of 10,000
// to-dos reads a handful of rows.
std::vector<StarPlacement::Item> Store::openTaskOrderHead(const QString& listID, const QString& taskID, sql::Handle& h)
{
    // The head ends at the first unstarred to-do other than the given one. That to-do may itself
    // move, so it cannot mark the border.
    const auto endsTheHead = [&](const StarPlacement::Item& item) { return !item.starred && item.id != taskID; };
    // Reads 32 rows, then 128, then 512, each time from the top. With 40 starred to-dos before a
    // plain one, the first read finds no end and the second finds it at row 41.
    for (std::int64_t limit = 32;; limit *= 4) {
        std::vector<StarPlacement::Item> open = openTasksInOrder(listID, limit, h);
        const auto end = std::find_if(open.begin(), open.end(), endsTheHead);
        if (end != open.end()) {
            // Keeps the plain to-do that ends the head, as the neighbour below the starred run.
            open.erase(end + 1, open.end());
            return open;
        }
        // Fewer rows than asked for means the list is used up. Exactly 32 rows without an end take
        // one more read to find that out.
        if (static_cast<std::int64_t>(open.size()) < limit)
            return open;
    }
}

std::vector<StarPlacement::Item> Store::openTasksInOrder(const QString& listID, std::optional<std::int64_t> limit,
                                                         sql::Handle& h)
{
    std::vector<StarPlacement::Item> open;
    // SQLite takes a negative LIMIT as no limit, so -1 reads the whole open order.
    for (const sql::Row& row : h.query(QStringLiteral("SELECT id, position, starred FROM tasks WHERE list_id = ? "
                                                      "AND completed = 0 ORDER BY position, id LIMIT ?"),
                                       {listID, limit.value_or(-1)}))
        open.push_back({row.text(QStringLiteral("id")), row.text(QStringLiteral("position")),
                        row.boolean(QStringLiteral("starred"))});
    return open;
}

std::optional<QString> Store::lastListPosition(const QString& sharedFolderID, sql::Handle& h)
{
    return keyOf(QStringLiteral("SELECT MAX(position) FROM lists WHERE shared_folder_id = ?"), sharedFolderID, h);
}

std::int64_t Store::taskCount(const QString& listID, sql::Handle& h)
{
    return countOf(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE list_id = ?"), listID, h);
}

std::int64_t Store::acceptedListCount(const QString& userID, sql::Handle& h)
{
    // Invitations not yet accepted do not count.
    return countOf(QStringLiteral("SELECT COUNT(*) FROM list_memberships WHERE user_id = ? AND status = 'accepted'"),
                   userID, h);
}

} // namespace tf
