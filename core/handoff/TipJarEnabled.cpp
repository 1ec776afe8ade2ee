/*
 * Sends one GET per call and reduces the reply to a yes or no, without retrying or remembering an
 * answer.
 */
#include "core/handoff/TipJarEnabled.h"

#include "core/sync/SyncEngine.h"

#include <exception>

namespace tf::handoff {

QCoro::Task<bool> tipJarEnabled(SyncEngine& engine)
{
    // A copy: the engine may go while the request waits.
    std::shared_ptr<ApiTransport> transport = engine.transport();
    JSONValue reply;
    try {
        QCoro::Task<JSONValue> asking = transport->request(QStringLiteral("GET"), QStringLiteral("/tip_jar"), JSONValue::object({}));
        reply = co_await std::move(asking);
    } catch (const std::exception&) {
        co_return false;
    }
    // The pointer refers into the reply, which the coroutine keeps until it returns. A missing key
    // and a value that is no boolean both end as false.
    const JSONValue* enabled = reply.isObject() ? reply.find(QStringLiteral("enabled")) : nullptr;
    co_return enabled && enabled->boolValue().value_or(false);
}

} // namespace tf::handoff
