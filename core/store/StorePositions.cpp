#include "core/store/Store.h"

namespace tf {

namespace {

std::int64_t countOf(const QString& sql, const QString& argument, sql::Handle& h)
{
    return *h.scalar(sql, {argument})->integer();
}

// The text of a one-value query (MIN or MAX of a key column); none when NULL.
std::optional<QString> keyOf(const QString& sql, const QString& argument, sql::Handle& h)
{
    const std::optional<sql::Value> value = h.scalar(sql, {argument});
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
    std::vector<StarPlacement::Item> open;
    for (const sql::Row& row : h.query(QStringLiteral("SELECT id, position, starred FROM tasks WHERE list_id = ? "
                                                      "AND completed = 0 ORDER BY position, id"),
                                       {listID}))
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
    return countOf(QStringLiteral("SELECT COUNT(*) FROM list_memberships WHERE user_id = ? AND status = 'accepted'"),
                   userID, h);
}

} // namespace tf
