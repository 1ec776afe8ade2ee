/*
 * Sends history reads and restores through the sync engine as GET and POST calls. Both reads pass
 * through readLog, which checks for offline and an empty id, then hands serverCallThen a callback
 * that converts the reply's "history" array. Restores build a path and use callThenWalk instead.
 * The engine's call is created before the first co_await, and nothing uses the engine reference
 * after that.
 */
#include "core/activity/HistoryRequests.h"

#include "core/model/values/ReplyValues.h"
#include "core/net/RequestPath.h"
#include "core/sync/SyncEngine.h"

#include <functional>

namespace tf::activity {

namespace {

void requireOnline(const SyncEngine& engine)
{
    if (engine.isOffline())
        throw SyncEngine::EngineError::offline();
}

// Each operation touches the engine only before its first suspension: the
// engine may be gone when the reply comes, and its calls then end in
// EngineStopped.
template <class T>
QCoro::Task<T> readLog(SyncEngine& engine, HistorySubject subject, std::function<T(const JSONValue::Array&)> read)
{
    requireOnline(engine);
    // The id travels as a query parameter, which the transport encodes; an
    // empty one would name nothing.
    if (subject.id.isEmpty())
        throw SyncEngine::EngineError::notFound(subject.id);
    // The callback holds its own copy of `read`, so it does not depend on this coroutine's frame
    // when the reply is handled.
    QCoro::Task<T> call = engine.serverCallThen<T>(QStringLiteral("GET"), QStringLiteral("/history"),
        JSONValue::object({{subject.parameter(), subject.id}}),
        [read](const JSONValue& reply) { return read(ReplyValues::array(reply, QStringLiteral("history"))); });
    co_return co_await std::move(call);
}

} // namespace

QCoro::Task<std::vector<HistoryEntry>> history(SyncEngine& engine, HistorySubject subject)
{
    return readLog<std::vector<HistoryEntry>>(engine, std::move(subject), [](const JSONValue::Array& elements) {
        std::vector<HistoryEntry> entries;
        entries.reserve(elements.size());
        for (const JSONValue& element : elements)
            entries.push_back(HistoryEntry::fromJSON(element));
        return entries;
    });
}

QCoro::Task<JSONValue::Array> historyObjects(SyncEngine& engine, HistorySubject subject)
{
    return readLog<JSONValue::Array>(engine, std::move(subject), [](const JSONValue::Array& elements) {
        return elements;
    });
}

QCoro::Task<void> restore(SyncEngine& engine, QString entryID)
{
    requireOnline(engine);
    // There is no id check here: RequestPath::make throws RequestPathError for an empty, "." or
    // ".." id, before the POST is made.
    QCoro::Task<void> call = engine.callThenWalk(QStringLiteral("POST"),
        RequestPath::make({QStringLiteral("history"), entryID, QStringLiteral("restore")}),
        JSONValue(JSONValue::Object{}));
    co_await std::move(call);
}

QCoro::Task<void> restore(SyncEngine& engine, HistoryEntry entry)
{
    // This overload is no coroutine, so `entry` dies on return; its id has by then moved into the
    // other overload's own parameter.
    return restore(engine, std::move(entry.id));
}

QCoro::Task<void> restoreList(SyncEngine& engine, QString listID, QString at)
{
    requireOnline(engine);
    QCoro::Task<void> call = engine.callThenWalk(QStringLiteral("POST"),
        RequestPath::make({QStringLiteral("lists"), listID, QStringLiteral("restore")}),
        JSONValue::object({{QStringLiteral("at"), std::move(at)}}));
    co_await std::move(call);
}

} // namespace tf::activity
