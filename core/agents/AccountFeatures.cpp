/*
 * Offers account-level requests to the server: duplicating a list, fetching or turning off feed
 * addresses, and importing data. Calls that create content on the server are followed by a sync
 * round, so the local store can catch up before the result is returned; the address calls need no
 * round. The import calls share a helper that keeps the reply across the round, because the counts
 * are read from it.
 */
#include "core/agents/AccountFeatures.h"

#include "core/agents/AgentCall.h"
#include "core/model/values/ReplyValues.h"
#include "core/net/RequestPath.h"
#include "core/sync/EngineStopped.h"
#include "core/sync/SyncEngine.h"

#include <memory>

namespace tf::agents {

namespace {

const QString post = QStringLiteral("POST");

// The reply's "url" is parsed strictly, so a malformed address is refused and not repaired. An
// empty or invalid one becomes a not-found error that names `missing`.
QCoro::Task<QUrl> addressAt(SyncEngine& engine, QString path, QString missing)
{
    QCoro::Task<JSONValue> call = agentCall(engine, post, std::move(path));
    const JSONValue reply = co_await std::move(call);
    const QUrl url(ReplyValues::text(reply, QStringLiteral("url")), QUrl::StrictMode);
    if (url.isEmpty() || !url.isValid())
        throw EngineError::notFound(missing);
    co_return url;
}

// The request, then a round with a walk once the turn is handed on; the
// reply is given back after the round.
QCoro::Task<JSONValue> callThenWalkKeepingReply(SyncEngine& engine, QString path, JSONValue body)
{
    // The engine can go away while the request is awaited, and the reference would then dangle.
    // The weak pointer must therefore be taken before the wait.
    std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
    QCoro::Task<JSONValue> call = agentCall(engine, post, std::move(path), std::move(body));
    const JSONValue reply = co_await std::move(call);
    const std::shared_ptr<SyncEngine> self = alive.lock();
    // The request has been answered by now, so this error doesn't mean that the server did
    // nothing.
    if (!self)
        throw EngineStopped();
    // `self` stays in the coroutine frame and keeps the engine alive until the round is over.
    QCoro::Task<void> round = self->sync(true);
    co_await std::move(round);
    co_return reply;
}

} // namespace

// The id of the copy is chosen here and sent along, so it can be returned without reading a reply.
// Without a title the key is left out of the body.
QCoro::Task<QString> duplicateList(SyncEngine& engine, QString listID, std::optional<QString> title)
{
    if (engine.isOffline())
        throw EngineError::offline();
    const QString id = engine.newID();
    JSONValue::Object body{{QStringLiteral("id"), id}};
    if (title)
        body.emplace(QStringLiteral("title"), *title);
    const QString path = RequestPath::make({QStringLiteral("lists"), listID, QStringLiteral("duplicate")});
    QCoro::Task<void> call = engine.callThenWalk(post, path, JSONValue(std::move(body)));
    co_await std::move(call);
    co_return id;
}

QCoro::Task<QUrl> calendarFeedURL(SyncEngine& engine)
{
    return addressAt(engine, QStringLiteral("/calendar_feed"), QStringLiteral("calendar feed"));
}

QCoro::Task<QUrl> mailInURL(SyncEngine& engine)
{
    return addressAt(engine, QStringLiteral("/mail_url"), QStringLiteral("mail url"));
}

QCoro::Task<void> turnOffCalendarFeed(SyncEngine& engine)
{
    QCoro::Task<JSONValue> call = agentCall(engine, QStringLiteral("DELETE"), QStringLiteral("/calendar_feed"));
    // The reply is dropped, but the wait is still needed: it lets a failed request reach the
    // caller.
    co_await std::move(call);
}

QCoro::Task<ImportCounts> importVellumtask(SyncEngine& engine, QByteArray backup)
{
    if (engine.isOffline())
        throw EngineError::offline();
    // Parsing comes before the request, and what is posted is the parsed value, not the raw bytes.
    JSONValue decoded = JSONValue::parse(backup);
    QCoro::Task<JSONValue> call =
        callThenWalkKeepingReply(engine, QStringLiteral("/import/vellumtask"), std::move(decoded));
    const JSONValue reply = co_await std::move(call);
    co_return ImportCounts::fromJSON(reply);
}

QCoro::Task<ImportCounts> importFrom(SyncEngine& engine, QString source, std::vector<ImportFile> files,
                                     std::optional<JSONValue> lists)
{
    if (engine.isOffline())
        throw EngineError::offline();
    JSONValue::Object body;
    // No files means no "files" key, not an empty array; with `lists` absent too, the body is an
    // empty object.
    if (!files.empty()) {
        JSONValue::Array sent;
        for (const ImportFile& file : files)
            sent.push_back(JSONValue::object(
                {{QStringLiteral("name"), file.name}, {QStringLiteral("content"), file.content}}));
        body.emplace(QStringLiteral("files"), JSONValue(std::move(sent)));
    }
    if (lists)
        body.emplace(QStringLiteral("lists"), *lists);
    QCoro::Task<JSONValue> call = callThenWalkKeepingReply(
        engine, RequestPath::make({QStringLiteral("import"), source}), JSONValue(std::move(body)));
    const JSONValue reply = co_await std::move(call);
    co_return ImportCounts::fromJSON(reply);
}

} // namespace tf::agents
