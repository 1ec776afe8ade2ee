/*
 * Checks the report locally, posts it through the engine and turns the reply into a receipt.
 */
#include "core/handoff/DiagnosticSend.h"

#include "core/model/values/EngineError.h"
#include "core/net/ApiError.h"
#include "core/sync/SyncEngine.h"

namespace tf::handoff {

QCoro::Task<DiagnosticReport::Receipt> sendDiagnosticReport(SyncEngine& engine, QString report)
{
    // In a coroutine this reaches the caller when the task is awaited, not at the call. It comes
    // first, so an oversized report also fails as offline.
    if (engine.isOffline())
        throw EngineError::offline();
    engine.limits().ensureDiagnosticReport(report);
    QCoro::Task<JSONValue> call = engine.serverCall(QStringLiteral("POST"), QStringLiteral("/diagnostics"),
                                                    JSONValue::object({{QStringLiteral("text"), report}}));
    const JSONValue reply = co_await std::move(call);
    std::optional<DiagnosticReport::Receipt> receipt = DiagnosticReport::Receipt::fromReply(reply);
    if (!receipt)
        throw ApiError(500, JSONValue::object({}));
    co_return *receipt;
}

} // namespace tf::handoff
