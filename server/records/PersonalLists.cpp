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

std::int64_t acceptedCount(RecordPush& push)
{
    auto n = push.call.h.scalar(
        QStringLiteral("SELECT COUNT(*) FROM list_memberships WHERE user_id = ? AND status = 'accepted'"), {push.userId()});
    return n && n->integer() ? *n->integer() : 0;
}

void requireRoomFor(RecordPush& push, std::int64_t adding)
{
    if (acceptedCount(push) + adding > ListRules::maxListsPerPerson)
        throw LimitRefusal::full(Limits::tooManyListsText(), ListRules::maxListsPerPerson);
}

StoredRow make(RecordPush& push, const QString& listId, const QString& title, const QString& position)
{
    const QString now = push.now();
    const QString sidebarKey = OrderKeys::nextSidebarKey(push.call.h, push.userId());
    const StoredRow list = push.change().create(RecordKinds::list(), listId,
        {{QStringLiteral("title"), title}, {QStringLiteral("position"), position}, {QStringLiteral("is_inbox"), false},
            {QStringLiteral("created_by_id"), push.userId()}, {QStringLiteral("created_at"), now},
            {QStringLiteral("updated_at"), now}},
        push.userId());
    push.change().create(RecordKinds::listMembership(), UUIDv7::generate(push.call.now),
        {{QStringLiteral("user_id"), push.userId()}, {QStringLiteral("list_id"), listId},
            {QStringLiteral("role"), QStringLiteral("owner")}, {QStringLiteral("can_invite"), false},
            {QStringLiteral("status"), QStringLiteral("accepted")}, {QStringLiteral("sidebar_position"), sidebarKey}},
        push.userId());
    return list;
}

} // namespace tf::server::PersonalLists
