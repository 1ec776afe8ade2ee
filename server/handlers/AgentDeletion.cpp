#include "server/handlers/AgentDeletion.h"

#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/handlers/AccountDeletion.h"
#include "server/handlers/ConnectionChanges.h"
#include "server/model/Agents.h"
#include "server/model/Change.h"

namespace tf::server::AgentDeletion {

namespace {

// As a change of the assignee to nobody does.
void clearAssignments(Change& change, const QString& agentId)
{
    for (const StoredRow& task : change.store().where(RecordKinds::task(), QStringLiteral("assignee_id"), agentId))
        change.update(RecordKinds::task(), task.id,
            {{QStringLiteral("assignee_id"), JSONValue()}, {QStringLiteral("assigned_by_id"), JSONValue()},
                {QStringLiteral("assigned_at"), JSONValue()}, {QStringLiteral("assigned_via"), JSONValue()},
                {QStringLiteral("agent_claimed"), JSONValue()}});
}

} // namespace

void run(ApiCall& call, const QString& agentId)
{
    Change& change = call.change();
    clearAssignments(change, agentId);
    // The user row goes first, while its viewers are still those who
    // shared something with it.
    change.remove(RecordKinds::user(), agentId);
    AccountDeletion::removePerson(change, agentId);
    for (const StoredRow& root : change.store().where(RecordKinds::root(), QStringLiteral("user_id"), agentId))
        change.remove(RecordKinds::root(), root.id);
    call.commit();
    ConnectionChanges::revokeAllOf(call, agentId);
    Agents::forget(call.h, agentId);
}

} // namespace tf::server::AgentDeletion
