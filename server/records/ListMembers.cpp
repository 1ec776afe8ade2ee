#include "server/records/ListMembers.h"

#include "core/model/values/UUIDv7.h"
#include "server/model/Change.h"
#include "server/records/OrderKeys.h"

namespace tf::server::ListMembers {

// Neither the role, the status nor an existing membership of the same person is checked here, so
// the caller settles these first. The sidebar key is worked out from the new member's own lists,
// not the inviter's.
void add(Change& change, const QString& listId, const QString& userId, const QString& role, const QString& status,
    const QString& invitedBy)
{
    change.create(RecordKinds::listMembership(), UUIDv7::generate(change.now()),
        {{QStringLiteral("user_id"), userId}, {QStringLiteral("list_id"), listId}, {QStringLiteral("role"), role},
            {QStringLiteral("can_invite"), false}, {QStringLiteral("status"), status},
            {QStringLiteral("sidebar_position"), OrderKeys::nextSidebarKey(change.handle(), userId)},
            {QStringLiteral("invited_by_id"), invitedBy}},
        invitedBy);
}

} // namespace tf::server::ListMembers
