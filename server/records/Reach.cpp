/*
 * Answers what one user can see, either for a single row or list or as whole sets for listings.
 * The single questions go to Access with this object's cached data and the user's id. The sets
 * first collect candidate ids from memberships, then pass each row through the same check in
 * visibleByIds, so a broad query can't widen what is shown.
 */
#include "server/records/Reach.h"

#include "platform/sql/Handle.h"

namespace tf::server {

// `shared` lets several objects use one access cache; by default there is none to share.
Reach::Reach(sql::Handle& h, QString userId, AccessCache* shared)
    : h_(h), userId_(std::move(userId)), store_(h), data_(h, shared)
{
}

bool Reach::sees(const StoredRow& row)
{
    return Access::sees(data_, h_, row, userId_);
}

bool Reach::seesList(const QString& listId)
{
    return Access::viewsList(data_, listId, userId_);
}

bool Reach::readsList(const QString& listId)
{
    return Access::readsList(data_, listId, userId_);
}

bool Reach::hasFolderMembership(const QString& folderId)
{
    return Access::viewsFolder(data_, folderId, userId_);
}

std::vector<StoredRow> Reach::visibleLists()
{
    // UNION drops a list reached both ways, by its own membership and through its folder. No
    // status is tested, so lists the user is only invited to are candidates too.
    const auto rows = h_.query(QStringLiteral(
        "SELECT list_id AS id FROM list_memberships WHERE user_id = :u "
        "UNION SELECT l.id FROM lists l JOIN folder_memberships f ON l.shared_folder_id = f.shared_folder_id "
        "WHERE f.user_id = :u ORDER BY id"),
        {sql::named(QStringLiteral("u"), userId_)});
    QStringList ids;
    for (const sql::Row& row : rows)
        ids.append(row.text(QStringLiteral("id")));
    return visibleByIds(RecordKinds::list(), ids);
}

std::vector<StoredRow> Reach::sharedFoldersOfUser()
{
    QStringList ids;
    // Memberships of any status count here as well, so a folder with a pending invitation is also
    // a candidate.
    for (const StoredRow& m : store_.where(RecordKinds::folderMembership(), QStringLiteral("user_id"), userId_))
        ids.append(m.text(QStringLiteral("shared_folder_id")));
    return visibleByIds(RecordKinds::sharedFolder(), ids);
}

std::vector<StoredRow> Reach::own(const RecordKind& kind)
{
    // No sees() check is made: rows are chosen by their user_id alone, so the kind must have that
    // column.
    return store_.where(kind, QStringLiteral("user_id"), userId_);
}

std::vector<StoredRow> Reach::visibleByIds(const RecordKind& kind, const QStringList& ids)
{
    std::vector<StoredRow> out;
    QStringList seen;
    for (const QString& id : ids) {
        // Asking for b, a, b gives b, a. An id is noted before its row is fetched, so one that is
        // missing or hidden is not looked up twice either.
        if (seen.contains(id))
            continue;
        seen.append(id);
        auto row = store_.fetch(kind, id);
        // A missing row and a hidden one are both left out without an error, so the caller can't
        // tell which it was.
        if (row && sees(*row))
            out.push_back(std::move(*row));
    }
    return out;
}

JSONValue Reach::objects(const std::vector<StoredRow>& rows)
{
    JSONValue::Array out;
    out.reserve(rows.size());
    for (const StoredRow& row : rows)
        out.push_back(row.toWire());
    return JSONValue::object({{QStringLiteral("objects"), JSONValue(std::move(out))}});
}

} // namespace tf::server
