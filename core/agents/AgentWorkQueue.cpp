/*
 * Runs the three agent requests as coroutines over SyncEngine::serverCallThen. Each checks for
 * offline, builds its path and body, starts the call with a function that reads the reply, and
 * then waits on the task it was given. The request data is taken by value, so it outlives a
 * suspension; the engine is a plain reference and does not. Only the claim looks at a failure,
 * turning two statuses into a result.
 */
#include "core/agents/AgentWorkQueue.h"

#include "core/model/values/ReplyValues.h"
#include "core/net/ApiError.h"
#include "core/net/RequestPath.h"
#include "core/sync/SyncEngine.h"

namespace tf::agents {

namespace {

// Called inside a coroutine, so the exception is kept in the returned task and reaches the caller
// when that task is awaited.
void requireOnline(const SyncEngine& engine)
{
    if (engine.isOffline())
        throw SyncEngine::EngineError::offline();
}

// Used for claims only; the same statuses from the other two requests stay errors.
bool meansTaken(const ApiError& error)
{
    return error.status() == 409 || error.status() == 422;
}

} // namespace

// Each operation touches the engine only before its first suspension: the
// engine may be gone when the reply comes, and its calls then end in
// EngineStopped.

QCoro::Task<std::vector<AgentWorkItem>> agentWorkQueue(SyncEngine& engine, QString agentID)
{
    // Comes before the path is built, so an empty agent ID reports offline first and a path error
    // only when online.
    requireOnline(engine);
    QCoro::Task<std::vector<AgentWorkItem>> call = engine.serverCallThen<std::vector<AgentWorkItem>>(
        QStringLiteral("GET"), RequestPath::make({QStringLiteral("agents"), agentID, QStringLiteral("inbox")}),
        JSONValue(JSONValue::Object{}), [](const JSONValue& reply) {
            // Each element gives one item, even one that is no object: ["t1", {"task_id":"t2"}]
            // becomes two items, the first of them blank.
            std::vector<AgentWorkItem> items;
            for (const JSONValue& element : ReplyValues::array(reply, QStringLiteral("waiting")))
                items.push_back(AgentWorkItem::fromJSON(element));
            return items;
        });
    co_return co_await std::move(call);
}

QCoro::Task<ClaimResult> claimAgentWork(SyncEngine& engine, QString agentID, AgentWorkItem item, QString runner,
    std::optional<QString> sessionURL)
{
    requireOnline(engine);
    // Of the item only taskID and trigger are sent. Its own sessionURL stays out; the address in
    // the body comes from the separate argument.
    JSONValue::Object body{{QStringLiteral("task_id"), item.taskID}, {QStringLiteral("trigger"), item.trigger},
        {QStringLiteral("runner"), runner}};
    // Tests for presence, not for text: an empty string that was given is still sent.
    if (sessionURL)
        body.emplace(QStringLiteral("session_url"), *sessionURL);
    QCoro::Task<ClaimResult> call = engine.serverCallThen<ClaimResult>(QStringLiteral("POST"),
        RequestPath::make({QStringLiteral("agents"), agentID, QStringLiteral("claims")}), JSONValue(std::move(body)),
        [](const JSONValue& reply) {
            // A reply that succeeds counts as claimed even when "claim" is missing or has no
            // string "id"; the id is then empty.
            const JSONValue claim = reply[QStringLiteral("claim")].value_or(JSONValue());
            return ClaimResult::claimed(ReplyValues::text(claim, QStringLiteral("id")));
        });
    // The refusal reaches here with the turn already given back. No co_await
    // may stand in a handler, so the taken answer comes after it.
    try {
        co_return co_await std::move(call);
    } catch (const ApiError& error) {
        // A bare throw passes on the same exception object, so its status and body reach the
        // caller unchanged.
        if (!meansTaken(error))
            throw;
    }
    // Reached only after a 409 or 422, since success returns inside the try block and other
    // failures leave it by throwing.
    co_return ClaimResult::taken();
}

QCoro::Task<ListForPerson> makeListFor(SyncEngine& engine, QString person, QString title)
{
    requireOnline(engine);
    // The title may be moved, but person is copied because the reply function below still needs
    // it.
    JSONValue body = JSONValue::object({{QStringLiteral("for"), person}, {QStringLiteral("title"), std::move(title)}});
    QCoro::Task<ListForPerson> call = engine.serverCallThen<ListForPerson>(QStringLiteral("POST"),
        RequestPath::make({QStringLiteral("agents"), QStringLiteral("me"), QStringLiteral("lists")}), std::move(body),
        [person](const JSONValue& reply) {
            // The new list's id lies inside "object", while "for" and "invited" stand at the top
            // level of the reply.
            const JSONValue object = reply[QStringLiteral("object")].value_or(JSONValue());
            // Without a string under "for" the person asked for is used, so the result names
            // someone either way.
            return ListForPerson{ReplyValues::text(object, QStringLiteral("id")),
                ReplyValues::string(reply, QStringLiteral("for")).value_or(person),
                ReplyValues::flag(reply, QStringLiteral("invited"))};
        });
    co_return co_await std::move(call);
}

} // namespace tf::agents
