/*
 * Adds an agent to a folder or a list with one POST, and takes it out of a folder through the
 * engine's memberships and a sync round. Both invitations share one helper and differ in the path
 * and in the key that names the target. An invitation starts no round itself; it notes the reply's
 * changes for a later one.
 */
#include "core/agents/AgentRequests.h"

#include "core/store/Store.h"
#include "core/sync/EngineStopped.h"
#include "core/sync/SyncEngine.h"

#include <memory>

namespace tf::agents {

namespace {

// The membership's id is made once the turn is taken, and the reply's
// changes are noted before it is handed on, so that a round that was
// waiting for the turn already walks to the new membership.
QCoro::Task<void> invite(SyncEngine& engine, QString path, QString targetKey, QString targetID, QString agentID,
                         QString role)
{
    // Checked before the turn is asked for, so an offline call ends at once instead of waiting
    // behind other requests.
    if (engine.isOffline())
        throw EngineError::offline();
    // The engine may go while this waits, so the lambda holds it weakly and never uses the
    // reference. The transport is held strongly, so the request can still finish without the
    // engine.
    std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
    std::shared_ptr<ApiTransport> transport = engine.transport();
    QCoro::Task<void> call = engine.withNetworkLock(
        [alive, transport, path, targetKey, targetID, agentID, role]() -> QCoro::Task<void> {
            JSONValue body;
            {
                // The inner scope releases the engine before the request goes out; a strong
                // pointer kept across the wait would hold the engine alive until the reply.
                const std::shared_ptr<SyncEngine> self = alive.lock();
                if (!self)
                    throw EngineStopped();
                body = JSONValue::object({{QStringLiteral("id"), self->newID()},
                                          {targetKey, targetID},
                                          {QStringLiteral("agent_id"), agentID},
                                          {QStringLiteral("role"), role}});
            }
            QCoro::Task<JSONValue> request = transport->request(QStringLiteral("POST"), path, body);
            const JSONValue reply = co_await std::move(request);
            const std::shared_ptr<SyncEngine> self = alive.lock();
            // The server has already answered by now, so the membership can exist there although
            // the caller gets EngineStopped.
            if (!self)
                throw EngineStopped();
            self->noteChanges(reply);
        });
    co_await std::move(call);
}

} // namespace

QCoro::Task<void> inviteAgentToFolder(SyncEngine& engine, QString agentID, QString folderID, QString role)
{
    return invite(engine, QStringLiteral("/folder_memberships"), QStringLiteral("shared_folder_id"),
                  std::move(folderID), std::move(agentID), std::move(role));
}

QCoro::Task<void> inviteAgentToList(SyncEngine& engine, QString agentID, QString listID, QString role)
{
    return invite(engine, QStringLiteral("/list_memberships"), QStringLiteral("list_id"), std::move(listID),
                  std::move(agentID), std::move(role));
}

QCoro::Task<void> removeAgent(SyncEngine& engine, QString agentID, QString folderID)
{
    // The lookup is local: a membership the store does not hold ends in notFound with the folder's
    // id, before anything is changed.
    const std::optional<QString> membershipID = engine.store().folderMembershipID(agentID, folderID);
    if (!membershipID)
        throw EngineError::notFound(folderID);
    engine.memberships().removeFolderMembership(*membershipID);
    QCoro::Task<void> round = engine.sync(true);
    co_await std::move(round);
}

} // namespace tf::agents
