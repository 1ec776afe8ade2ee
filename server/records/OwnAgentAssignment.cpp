/*
 * Puts a caller's own agent on a list as an accepted editor, provided nobody else has accepted
 * membership there. All checks run on the state before the push, and the membership is written
 * only after the last of them, so a false return leaves the change untouched.
 */
#include "server/records/OwnAgentAssignment.h"

#include "server/model/Agents.h"
#include "server/records/ListMembers.h"
#include "server/records/RecordPush.h"

namespace tf::server::OwnAgentAssignment {

namespace {

bool isAgentOf(RecordPush& push, const QString& userId, const QString& ownerId)
{
    const auto agent = Agents::find(push.call.h, userId);
    return agent && agent->ownerId == ownerId;
}

} // namespace

bool joinList(RecordPush& push, const QString& listId, const QString& agentId)
{
    const QString me = push.userId();
    if (!isAgentOf(push, agentId, me))
        return false;
    const AccessData::ListFacts& list = push.before().list(listId);
    if (!list.exists || !list.sharedFolderId.isEmpty())
        return false;
    bool owned = false;
    // The whole list is walked before deciding, as the caller's own row may come after the others.
    // An invited outsider doesn't count against it; an accepted one ends it.
    for (const Member& m : list.members) {
        if (m.userId == agentId)
            return false; // on it already, if only invited: the usual rule holds
        if (m.userId == me)
            owned = m.accepted && m.role == Role::Name::Owner;
        else if (m.accepted && !isAgentOf(push, m.userId, me))
            return false;
    }
    // Still false when the caller has no row, a pending one or a role other than owner.
    if (!owned)
        return false;
    ListMembers::add(push.change(), listId, agentId, QStringLiteral("editor"), QStringLiteral("accepted"), me);
    return true;
}

} // namespace tf::server::OwnAgentAssignment
