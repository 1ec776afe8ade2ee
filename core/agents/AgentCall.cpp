#include "core/agents/AgentCall.h"

#include "core/sync/EngineStopped.h"
#include "core/sync/SyncEngine.h"

#include <memory>

namespace tf::agents {

QCoro::Task<JSONValue> agentCall(SyncEngine& engine, QString method, QString path, JSONValue body)
{
    std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
    // Held in a local: GCC 12 mishandles temporaries inside a co_await.
    QCoro::Task<JSONValue> call = engine.serverCall(std::move(method), std::move(path), std::move(body));
    JSONValue reply = co_await std::move(call);
    if (alive.expired())
        throw EngineStopped();
    co_return reply;
}

} // namespace tf::agents
