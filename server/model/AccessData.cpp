/*
 * Turns stored membership rows into the facts that access decisions use, and keeps them per id as
 * long as the AccessData lives. A lookup tries the object's own map first and, on a miss, asks the
 * shared cache if there is one or else reads through the handle. Pinning is the same lookup made
 * before a write, so that later lookups still give the earlier state.
 */
#include "server/model/AccessData.h"

#include "platform/sql/Handle.h"
#include "platform/sql/LiveRow.h"
#include "server/model/AccessCache.h"

#include <algorithm>

namespace tf::server {

namespace {

// readMembers takes these columns by position, 0 to 5, so a change of their order must be made in
// both places. The table and column names become part of the SQL text; only the id is bound.
QString membersOf(const QString& table, const QString& column)
{
    // Only a pending invitation looks for a block.
    return QStringLiteral("SELECT id, user_id, role, can_invite, status,"
                          " CASE WHEN m.status = 'pending' THEN %3 ELSE 0 END FROM %1 m WHERE %2 = ?")
        .arg(table, column, AccessData::hiddenInvitation(QStringLiteral("m")));
}

std::vector<Member> readMembers(sql::Handle& h, const QString& sql, const QString& id)
{
    std::vector<Member> out;
    h.eachInPlace(sql, {id}, [&out](const sql::LiveRow& row) {
        auto role = Role::parse(row.text(2));
        // A row whose role does not parse is left out, so its user does not count as a member.
        if (!role)
            return;
        out.push_back(Member{row.text(0), row.text(1), *role, !row.isNull(3) && row.boolean(3),
            row.utf8(4) == QByteArrayView("accepted"), row.integer(5) != 0});
    });
    return out;
}

} // namespace

std::shared_ptr<const AccessData::ListFacts> AccessData::readList(sql::Handle& h, const QString& listId)
{
    auto facts = std::make_shared<ListFacts>();
    if (auto row = h.queryOne(QStringLiteral("SELECT shared_folder_id FROM lists WHERE id = ?"), {listId})) {
        facts->exists = true;
        facts->sharedFolderId = row->optionalText(QStringLiteral("shared_folder_id")).value_or(QString());
        static const QString sql = membersOf(QStringLiteral("list_memberships"), QStringLiteral("list_id"));
        facts->members = readMembers(h, sql, listId);
        facts->memberIds = userIdsOf(facts->members);
        for (const Member& m : facts->members) {
            if (m.accepted && !m.hidden)
                facts->acceptedIds.insert(m.userId);
        }
    }
    return facts;
}

std::vector<QString> AccessData::userIdsOf(const Members& members)
{
    std::vector<QString> users;
    users.reserve(members.size());
    for (const Member& m : members)
        users.push_back(m.userId);
    std::sort(users.begin(), users.end());
    // unique() drops only neighbouring duplicates, hence the sort before it: b, a, b becomes a, b,
    // b and then a, b.
    users.erase(std::unique(users.begin(), users.end()), users.end());
    return users;
}

std::shared_ptr<const AccessData::Members> AccessData::readFolder(sql::Handle& h, const QString& folderId)
{
    // Asked separately because a folder without members gives an empty vector, which must stay
    // distinct from the null of a missing folder.
    if (!h.queryOne(QStringLiteral("SELECT id FROM shared_folders WHERE id = ?"), {folderId}))
        return nullptr;
    static const QString sql = membersOf(QStringLiteral("folder_memberships"), QStringLiteral("shared_folder_id"));
    return std::make_shared<const Members>(readMembers(h, sql, folderId));
}

const AccessData::ListFacts& AccessData::list(const QString& listId)
{
    auto it = lists_.find(listId);
    if (it == lists_.end())
        it = lists_.emplace(listId, shared_ ? shared_->list(h_, listId) : readList(h_, listId)).first;
    return *it->second;
}

const AccessData::Members* AccessData::folder(const QString& folderId)
{
    auto it = folders_.find(folderId);
    // A null result is kept too, so a folder that was missing at the first lookup stays missing
    // for this object.
    if (it == folders_.end())
        it = folders_.emplace(folderId, shared_ ? shared_->folder(h_, folderId) : readFolder(h_, folderId)).first;
    return it->second.get();
}

QString AccessData::hiddenInvitation(const QString& alias)
{
    return QStringLiteral("(%1.status = 'pending' AND EXISTS (SELECT 1 FROM blocks x WHERE x.user_id = %1.user_id"
                          " AND x.blocked_user_id = %1.invited_by_id))")
        .arg(alias);
}

void AccessData::pinList(const QString& listId)
{
    const ListFacts& facts = list(listId);
    // A list in a folder is also reached through the folder's members, so their state is kept
    // along with the list's.
    if (!facts.sharedFolderId.isEmpty())
        folder(facts.sharedFolderId);
}

void AccessData::pinFolder(const QString& folderId)
{
    folder(folderId);
}

} // namespace tf::server
