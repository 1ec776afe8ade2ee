/*
 * Completes a task from the widget by noting it on disk first and telling the server second. The
 * id goes into a queue file and leaves the widget's snapshot; then a transport, given or built
 * from the saved login, fetches the task's revision and sends the completion. The login is kept in
 * two halves, the server's address in a JSON file and the token in the secret store, and is usable
 * only when both can be read. The files lie in the given base folder or else in the app group's
 * container.
 */
#include "core/handoff/WidgetActions.h"

#include "core/handoff/HandoffFiles.h"
#include "core/handoff/SharedInbox.h"
#include "core/handoff/WidgetSnapshot.h"
#include "core/net/ApiError.h"
#include "core/net/FileAccessError.h"
#include "core/net/HTTPTransport.h"
#include "core/net/NetLog.h"
#include "core/net/RequestPath.h"
#include "core/net/ServerSecurity.h"
#include "platform/async/Blocking.h"
#include "platform/keychain/SecretStore.h"
#include "platform/keychain/SecretStoreError.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <atomic>

namespace tf::WidgetActions {
namespace {

using Json = nlohmann::json;

// A given base wins over the group's container. With neither there is no path, which the readers
// take as nothing stored and the writers as nothing to do.
std::optional<QString> fileIn(const std::optional<QString>& base, const QString& name)
{
    const auto root = base ? base : SharedInbox::groupContainer(SharedInbox::appGroup());
    if (!root)
        return std::nullopt;
    return QDir(*root).filePath(name);
}

// A file access error is logged and goes no further, so a caller carries on: a completion whose
// queue file could not be written is still sent to the server.
void writeFile(const QString& path, const QByteArray& bytes)
{
    try {
        HandoffFiles::makeFolder(QFileInfo(path).absolutePath());
        HandoffFiles::writeAtomically(path, bytes);
    } catch (const FileAccessError& error) {
        qCWarning(netLog) << "widget file not written:" << error.what();
    }
}

// Said once per process: every publish would say it again.
void noSecretStore(const char* why)
{
    // The exchange returns the old value, so one caller logs even when several threads arrive
    // together. A later failure for a different reason is not logged either.
    static std::atomic_bool said = false;
    if (!said.exchange(true))
        qCWarning(netLog) << "the widget's token is not kept, so its ticks only queue:" << why;
}

// The fixed true gives waitForSecrets a value to carry, so that an empty answer still means a
// timeout or an error.
QCoro::Task<bool> removeToken(SecretStore& secrets)
{
    co_await secrets.remove(tokenKey());
    co_return true;
}

// The token is taken by value, so the coroutine owns it while suspended. False means the store
// took it without keeping it durably.
QCoro::Task<bool> writeToken(SecretStore& secrets, QString token)
{
    co_return co_await secrets.write(tokenKey(), std::move(token)) == SecretStore::Kept::stored;
}

// The secret store's answer within the limit, or none (logged).
template <typename T>
std::optional<T> waitForSecrets(QCoro::Task<T> task)
{
    try {
        // Blocks the calling thread, for at most the limit.
        auto answer = blockOnFor(std::move(task), secretStoreLimit);
        if (!answer)
            noSecretStore("the secret store did not answer in time");
        return answer;
    } catch (const SecretStoreError& error) {
        noSecretStore(error.what());
        return std::nullopt;
    }
}

std::optional<QString> storedServer(const std::optional<QString>& base)
{
    const auto path = authFile(base);
    if (!path)
        return std::nullopt;
    const auto bytes = HandoffFiles::read(*path);
    if (!bytes)
        return std::nullopt;
    // The last argument turns parse exceptions off. Malformed text then gives a discarded value,
    // which is not an object and so falls out at the next check.
    const Json root = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!root.is_object() || !root.contains("server") || !root["server"].is_string())
        return std::nullopt;
    return QString::fromStdString(root["server"].get<std::string>());
}

// The first object of a fetch reply, when the reply has that shape.
std::optional<JSONValue> firstObject(const JSONValue& reply)
{
    const auto objects = reply[QStringLiteral("objects")];
    if (!objects || !objects->arrayValue() || objects->arrayValue()->empty())
        return std::nullopt;
    const JSONValue& first = objects->arrayValue()->front();
    if (!first.isObject())
        return std::nullopt;
    return first;
}

// Counts whole rounds of fetch and send, the first included: two conflicts are followed by another
// round, a third is thrown to the caller.
constexpr int kAttempts = 3;

// What the fetch said: the revision to send, or done (completed already),
// or nothing usable.
struct Fetched {
    bool completed = false;
    std::optional<std::int64_t> revision;
};

Fetched readFetch(const JSONValue& reply)
{
    const auto first = firstObject(reply);
    if (!first)
        return {};
    // A missing field compares unequal to true, so such a task counts as still open.
    if ((*first)[QStringLiteral("completed")] == JSONValue(true))
        return {true, std::nullopt};
    // A revision that is not a whole number within 64 bits names no state
    // of the to-do we could send back.
    const auto revision = (*first)[QStringLiteral("revision")];
    if (!revision || !revision->numberValue())
        return {};
    return {false, revision->intValue()};
}

JSONValue fetchBody(const QString& taskID)
{
    return JSONValue::object({{QStringLiteral("ids"), taskID}});
}

// Sends back the revision just fetched, by which the server can tell that the task has changed
// since and answer with a conflict.
JSONValue completionBody(std::int64_t revision)
{
    return JSONValue::object(
        {{QStringLiteral("revision"), JSONValue(static_cast<long long>(revision))}, {QStringLiteral("completed"), true}});
}

// The transport and the id are taken by value, since the coroutine uses them after suspending.
// True means the server has the task as completed, by this call or before it; false means the
// fetch gave nothing to work with. Errors other than a retried conflict are thrown.
QCoro::Task<bool> completeOnServer(std::shared_ptr<ApiTransport> transport, QString taskID)
{
    const QString path = RequestPath::make({QStringLiteral("tasks"), taskID});
    const QString get = QStringLiteral("GET"), put = QStringLiteral("PUT"), tasks = QStringLiteral("/tasks");
    for (int attempt = 1;; ++attempt) {
        try {
            const JSONValue reply = co_await transport->request(get, tasks, fetchBody(taskID));
            const Fetched fetched = readFetch(reply);
            // Already completed, so there is nothing to send. This also covers a task that was
            // completed elsewhere between two rounds.
            if (fetched.completed)
                co_return true;
            if (!fetched.revision)
                co_return false;
            co_await transport->request(put, path, completionBody(*fetched.revision));
            co_return true;
        } catch (const ApiError& error) {
            // A conflict means the to-do changed meanwhile: fetch it again.
            if (error.status() != 409 || attempt == kAttempts)
                throw;
        }
    }
}

} // namespace

// Gives a null transport when there is no secret store, no complete login or no usable http or
// https address, so the caller has one case to test for.
QCoro::Task<std::shared_ptr<ApiTransport>> savedTransport(std::optional<QString> base, SecretStore* secrets)
{
    if (!secrets)
        co_return std::shared_ptr<ApiTransport>();
    const auto auth = co_await loadAuth(base, *secrets);
    if (!auth)
        co_return std::shared_ptr<ApiTransport>();
    const QUrl server(auth->server, QUrl::StrictMode);
    const QString scheme = server.scheme().toLower();
    // An address without a scheme parses as a bare path with an empty host and is turned down
    // here.
    if (!server.isValid() || server.host().isEmpty() || (scheme != u"https" && scheme != u"http"))
        co_return std::shared_ptr<ApiTransport>();
    // Checked before the transport is built, because that is the point where the token is handed
    // over for use with this server.
    ServerSecurity::requireSecureOrLoopback(server);
    co_return std::make_shared<HTTPTransport>(server, auth->token);
}

// Reading, writing and removing all take the key from here, so they address the same entry. It
// contains the app group, which keeps the tokens of different groups apart.
SecretStore::Key tokenKey()
{
    return {QStringLiteral("widget"), SharedInbox::appGroup()};
}

std::optional<QString> authFile(const std::optional<QString>& base)
{
    return fileIn(base, QStringLiteral("widget-auth.json"));
}

// Without a login, removes both halves; with one, writes them unless the same pair is already
// saved. It blocks on the secret store up to twice, each time within the limit, and trouble there
// is logged and not reported to the caller.
void saveAuth(const std::optional<Auth>& auth, SecretStore& secrets, const std::optional<QString>& base)
{
    const auto path = authFile(base);
    if (!path)
        return;
    if (!auth) {
        // The file goes first: loadAuth gives nothing without it, even if the token then cannot be
        // removed in time.
        QFile::remove(*path);
        waitForSecrets(removeToken(secrets));
        return;
    }
    const auto stored = waitForSecrets(loadAuth(base, secrets));
    // There are two layers of optional here. The outer is empty when the secret store did not
    // answer, the inner when no complete login is saved; neither equals the given login, so both
    // lead on to the write.
    if (stored && *stored == auth)
        return;
    writeFile(*path, QByteArray::fromStdString(Json{{"server", auth->server.toStdString()}}.dump()));
    const auto kept = waitForSecrets(writeToken(secrets, auth->token));
    // An empty result was already logged by waitForSecrets, so just an explicit false is left to
    // report.
    if (kept && !*kept)
        noSecretStore("the secret store keeps it for this session only");
}

QCoro::Task<std::optional<Auth>> loadAuth(std::optional<QString> base, SecretStore& secrets)
{
    // Read first, so that without a saved address the secret store is not asked at all.
    const auto server = storedServer(base);
    if (!server)
        co_return std::nullopt;
    std::optional<QString> token;
    try {
        token = co_await secrets.read(tokenKey());
    } catch (const SecretStoreError&) {
        // A failing secret store looks the same as no saved login, so a completion stays queued
        // and saveAuth goes on to try the write.
        co_return std::nullopt;
    }
    if (!token)
        co_return std::nullopt;
    co_return Auth{*server, *token};
}

std::optional<QString> queueFile(const std::optional<QString>& base)
{
    return fileIn(base, QStringLiteral("widget-completed.json"));
}

QStringList queued(const std::optional<QString>& base)
{
    const auto path = queueFile(base);
    if (!path)
        return {};
    const auto bytes = HandoffFiles::read(*path);
    if (!bytes)
        return {};
    const Json root = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!root.is_array())
        return {};
    QStringList ids;
    for (const auto& entry : root) {
        // One entry that is not text discards the whole list: ["a", 5] gives no ids, not "a"
        // alone.
        if (!entry.is_string())
            return {};
        ids << QString::fromStdString(entry.get<std::string>());
    }
    return ids;
}

void saveQueued(const QStringList& ids, const std::optional<QString>& base)
{
    const auto path = queueFile(base);
    if (!path)
        return;
    // An empty queue is stored as no file, which queued reads back as an empty list.
    if (ids.isEmpty()) {
        QFile::remove(*path);
        return;
    }
    Json array = Json::array();
    for (const QString& id : ids)
        array.push_back(id.toStdString());
    // By default dump throws on text that is not valid UTF-8. With this handler it puts in a
    // replacement character and the queue is still written.
    writeFile(*path, QByteArray::fromStdString(array.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

// True means the server has the completion. The id stays in the queue file in either case, as
// nothing here takes it out again.
QCoro::Task<bool> complete(QString taskID, std::optional<QString> base, std::shared_ptr<ApiTransport> transport,
    SecretStore* secrets)
{
    QStringList ids = queued(base);
    ids << taskID;
    // Ticking the same task twice leaves one entry: "b", "a" and another "a" are saved as "a",
    // "b".
    ids.removeDuplicates();
    ids.sort();
    // Saved before the first suspension, so the tick is on disk even if the request fails or the
    // process ends while waiting.
    saveQueued(ids, base);
    if (auto snapshot = WidgetSnapshot::load(base)) {
        snapshot->remove(taskID);
        snapshot->save(base);
    }
    try {
        // A transport passed in is used as it is, and neither the saved login nor the secret store
        // is touched.
        if (!transport)
            transport = co_await savedTransport(base, secrets);
        if (!transport)
            co_return false;
        co_return co_await completeOnServer(transport, taskID);
    } catch (const std::exception& error) {
        // The queued id completes it through the main program later.
        qCWarning(netLog) << "the widget's completion did not reach the server:" << error.what();
        co_return false;
    }
}

} // namespace tf::WidgetActions
