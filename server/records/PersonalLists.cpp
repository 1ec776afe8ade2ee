/*
 * Makes lists on the server's side for a user, each as two rows in one change: the list and its
 * owner membership. Room under the per-person limit is counted from stored memberships, and that
 * check is separate from the making, so callers run requireRoomFor before make or addOwner.
 */
#include "server/records/PersonalLists.h"

#include "core/model/rules/Limits.h"
#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/model/Change.h"
#include "server/records/LimitRefusal.h"
#include "server/records/ListRules.h"
#include "server/records/OrderKeys.h"
#include "server/records/RecordPush.h"

namespace tf::server::PersonalLists {

std::int64_t acceptedCount(sql::Handle& h, const QString& userId)
{
    // Lists shared by others count as well once accepted; pending invitations don't.
    auto n = h.scalar(
        QStringLiteral("SELECT COUNT(*) FROM list_memberships WHERE user_id = ? AND status = 'accepted'"), {userId});
    return n && n->integer() ? *n->integer() : 0;
}

void requireRoomFor(sql::Handle& h, const QString& userId, std::int64_t adding)
{
    // Reaching the limit is allowed, passing it is not: one below the limit, adding 1 goes through
    // and adding 2 is refused. A caller making several lists passes their number at once, so that
    // none is made when not all fit.
    if (acceptedCount(h, userId) + adding > ListRules::maxListsPerPerson)
        throw LimitRefusal::full(Limits::tooManyListsText(), ListRules::maxListsPerPerson);
}

void requireRoomFor(RecordPush& push, std::int64_t adding)
{
    requireRoomFor(push.call.h, push.userId(), adding);
}

void addOwner(Change& change, const QString& userId, const QString& listId, const QString& sidebarKey,
    const QDateTime& now)
{
    change.create(RecordKinds::listMembership(), UUIDv7::generate(now),
        {{QStringLiteral("user_id"), userId}, {QStringLiteral("list_id"), listId},
            {QStringLiteral("role"), QStringLiteral("owner")}, {QStringLiteral("can_invite"), false},
            {QStringLiteral("status"), QStringLiteral("accepted")}, {QStringLiteral("sidebar_position"), sidebarKey}},
        userId);
}

StoredRow make(RecordPush& push, const QString& listId, const QString& title, const QString& position)
{
    const QString now = push.now();
    // The sidebar key orders the list in this user's sidebar and lives on the membership;
    // `position` is a separate key on the list row itself.
    const QString sidebarKey = OrderKeys::nextSidebarKey(push.call.h, push.userId());
    const StoredRow list = push.change().create(RecordKinds::list(), listId,
        {{QStringLiteral("title"), title}, {QStringLiteral("position"), position}, {QStringLiteral("is_inbox"), false},
            {QStringLiteral("created_by_id"), push.userId()}, {QStringLiteral("created_at"), now},
            {QStringLiteral("updated_at"), now}},
        push.userId());
    // Without this row the maker would hold a list with no membership in it, and acceptedCount
    // would miss it.
    addOwner(push.change(), push.userId(), listId, sidebarKey, push.call.now);
    return list;
}

} // namespace tf::server::PersonalLists
