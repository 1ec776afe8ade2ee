/*
 * Works out who sees a row and which role a user holds on a list, from the membership facts in
 * AccessData. Reading a list's content takes an accepted membership, of the folder if the list is
 * in one and of the list itself otherwise; seeing the list or folder row takes any membership that
 * is not hidden. Some functions gather the whole audience as a set, others answer for one user.
 * The two forms must agree, so a rule changed in one has to change in its twin.
 */
#include "server/model/Access.h"

#include "platform/sql/Handle.h"

#include <algorithm>

namespace tf::server::Access {

namespace {

// With acceptedOnly false a pending invitee counts too, unless the invitation is hidden from them.
void addMembers(UserSet& out, const std::vector<Member>& members, bool acceptedOnly)
{
    for (const Member& m : members) {
        if (!m.hidden && (!acceptedOnly || m.accepted))
            out.insert(m.userId);
    }
}

// Goes past a pending row of the same user and keeps looking, so an invitation alone gives no
// role.
std::optional<Member> acceptedMember(const std::vector<Member>& members, const QString& userId)
{
    for (const Member& m : members) {
        if (m.userId == userId && m.accepted)
            return m;
    }
    return std::nullopt;
}

// Must apply the same test as addMembers, since the single-user checks rest on this one and the
// sets on that one.
bool hasMember(const std::vector<Member>& members, const QString& userId, bool acceptedOnly)
{
    return std::any_of(members.begin(), members.end(),
        [&](const Member& m) { return !m.hidden && (!acceptedOnly || m.accepted) && m.userId == userId; });
}

} // namespace

UserSet readersOfList(AccessData& data, const QString& listId)
{
    UserSet out;
    const AccessData::ListFacts& facts = data.list(listId);
    if (!facts.exists)
        return out;
    // Inside a folder the list's own memberships count for nothing here. Someone accepted on the
    // list but absent from the folder is no reader. A folder that cannot be found leaves the set
    // empty.
    if (facts.sharedFolderId.isEmpty()) {
        out = facts.acceptedIds;
    } else if (const auto* members = data.folder(facts.sharedFolderId)) {
        addMembers(out, *members, true);
    }
    return out;
}

UserSet viewersOfList(AccessData& data, const QString& listId)
{
    UserSet out;
    const AccessData::ListFacts& facts = data.list(listId);
    if (!facts.exists)
        return out;
    // Takes list and folder members together, unlike readersOfList: a list member outside the
    // folder is a viewer of the list row without being a reader of its content.
    addMembers(out, facts.members, false);
    if (!facts.sharedFolderId.isEmpty()) {
        if (const auto* members = data.folder(facts.sharedFolderId))
            addMembers(out, *members, false);
    }
    return out;
}

UserSet viewersOfFolder(AccessData& data, const QString& folderId)
{
    UserSet out;
    if (const auto* members = data.folder(folderId))
        addMembers(out, *members, false);
    return out;
}

UserSet viewersOfUser(sql::Handle& h, const QString& userId)
{
    UserSet out{userId};
    // In the joins, a is the user's own membership and b that of the possible viewer. The hidden
    // test is on b alone: someone who does not see their own invitation does not see the others
    // through it, while the others still see them.
    const auto rows = h.query(QStringLiteral(
        "SELECT owner_id AS other FROM users WHERE id = :u AND owner_id IS NOT NULL "
        "UNION SELECT id FROM users WHERE owner_id = :u "
        "UNION SELECT b.user_id FROM list_memberships a JOIN list_memberships b ON a.list_id = b.list_id "
        "  WHERE a.user_id = :u AND NOT %1 "
        "UNION SELECT b.user_id FROM folder_memberships a JOIN folder_memberships b "
        "  ON a.shared_folder_id = b.shared_folder_id WHERE a.user_id = :u AND NOT %1")
                                  .arg(AccessData::hiddenInvitation(QStringLiteral("b"))),
        {sql::named(QStringLiteral("u"), userId)});
    for (const sql::Row& row : rows)
        out.insert(row.at(0).text() ? *row.at(0).text() : QString());
    // A null id was put in as an empty string above; it names nobody, so it is taken out again.
    out.erase(QString());
    return out;
}

namespace {

// The membership row is an invitation its invitee does not see (AccessData).
bool isHiddenInvitation(sql::Handle& h, const StoredRow& row)
{
    // An accepted row, or one without an inviter, is settled here without a query.
    if (row.text(QStringLiteral("status")) != QLatin1String("pending") || row.text(QStringLiteral("invited_by_id")).isEmpty())
        return false;
    // The direction matters: the invitee must have blocked the inviter. A block by the inviter
    // against the invitee hides nothing.
    return h.queryOne(QStringLiteral("SELECT 1 FROM blocks WHERE user_id = ? AND blocked_user_id = ?"),
               {row.text(QStringLiteral("user_id")), row.text(QStringLiteral("invited_by_id"))})
        .has_value();
}

} // namespace

UserSet viewersOf(AccessData& data, sql::Handle& h, const StoredRow& row)
{
    const RecordKind& kind = *row.kind;
    if (kind.isListChild())
        return readersOfList(data, row.text(QStringLiteral("list_id")));
    if (kind.isUserLevel())
        return UserSet{row.text(QStringLiteral("user_id"))};
    if (kind.type == QLatin1String("list"))
        return viewersOfList(data, row.id);
    if (kind.type == QLatin1String("shared_folder"))
        return viewersOfFolder(data, row.id);
    if (kind.type == QLatin1String("user"))
        return viewersOfUser(h, row.id);
    // What is left carries a user_id, as the two membership kinds do. That user is taken from the
    // row itself, whether or not data lists them, and a membership then adds the viewers of its
    // list or folder.
    UserSet out;
    if (!isHiddenInvitation(h, row))
        out.insert(row.text(QStringLiteral("user_id")));
    if (kind.type == QLatin1String("list_membership"))
        out.merge(viewersOfList(data, row.text(QStringLiteral("list_id"))));
    else if (kind.type == QLatin1String("folder_membership"))
        out.merge(viewersOfFolder(data, row.text(QStringLiteral("shared_folder_id"))));
    return out;
}

// Must answer as readersOfList would, but looks through the members without building a set.
bool readsList(AccessData& data, const QString& listId, const QString& userId)
{
    const AccessData::ListFacts& facts = data.list(listId);
    if (!facts.exists)
        return false;
    if (facts.sharedFolderId.isEmpty())
        return hasMember(facts.members, userId, true);
    const auto* members = data.folder(facts.sharedFolderId);
    return members && hasMember(*members, userId, true);
}

bool viewsList(AccessData& data, const QString& listId, const QString& userId)
{
    const AccessData::ListFacts& facts = data.list(listId);
    if (!facts.exists)
        return false;
    // Asked first because a match here spares the folder lookup.
    if (hasMember(facts.members, userId, false))
        return true;
    return !facts.sharedFolderId.isEmpty() && viewsFolder(data, facts.sharedFolderId, userId);
}

bool viewsFolder(AccessData& data, const QString& folderId, const QString& userId)
{
    const auto* members = data.folder(folderId);
    return members && hasMember(*members, userId, false);
}

// Tests the kinds in the same order as viewersOf. Kinds without a single-user check, such as user
// and membership rows, fall through to the gathered set.
bool sees(AccessData& data, sql::Handle& h, const StoredRow& row, const QString& userId)
{
    const RecordKind& kind = *row.kind;
    if (kind.isListChild())
        return readsList(data, row.text(QStringLiteral("list_id")), userId);
    if (kind.isUserLevel())
        return row.text(QStringLiteral("user_id")) == userId;
    if (kind.type == QLatin1String("list"))
        return viewsList(data, row.id, userId);
    if (kind.type == QLatin1String("shared_folder"))
        return viewsFolder(data, row.id, userId);
    return viewersOf(data, h, row).count(userId) != 0;
}

std::optional<Member> roleOnList(AccessData& data, const QString& userId, const QString& listId)
{
    const AccessData::ListFacts& facts = data.list(listId);
    if (!facts.exists)
        return std::nullopt;
    // The folder's role replaces the list's and is not combined with it: an editor on the list who
    // is a viewer in its folder gets viewer.
    if (facts.sharedFolderId.isEmpty())
        return acceptedMember(facts.members, userId);
    return roleOnFolder(data, userId, facts.sharedFolderId);
}

std::optional<Member> roleOnFolder(AccessData& data, const QString& userId, const QString& folderId)
{
    if (const auto* members = data.folder(folderId))
        return acceptedMember(*members, userId);
    return std::nullopt;
}

bool can(AccessData& data, const QString& userId, const QString& listId, Role::Action action)
{
    auto member = roleOnList(data, userId, listId);
    // Without an accepted membership the answer is no, and Role::allows is not asked.
    return member && Role::allows(member->role, action, member->canInvite);
}

} // namespace tf::server::Access
