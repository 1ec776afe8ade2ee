/*
 * Account requests of the engine: most build a path and a JSON body, await serverCall and turn the
 * reply into a value for the caller. addEmail and addApple go through callThenWalk instead, so
 * that a sync fetches the changed account right after the server accepts it. renameNewAccount
 * sends no rename itself; it queues a change of the local user row. Because a coroutine can
 * outlive the engine, members needed after a wait are either copied first or used only once a weak
 * pointer shows the engine is still there.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/ReplyValues.h"
#include "core/net/RequestPath.h"
#include "core/store/Store.h"

namespace tf {

// Puts the signed-in user's id between the two parts: with userID_ "u1" and tail "email" the
// segments are users, u1, email.
QString SyncEngine::ownUserPath(const QString& tail) const
{
    return RequestPath::make({QStringLiteral("users"), userID_, tail});
}

// The engine is held only weakly across the request: it may be gone when
// the reply comes, and then no walk can follow.
QCoro::Task<void> SyncEngine::callThenWalk(QString method, QString path, JSONValue body)
{
    // Taken before the first suspension, while `this` is certainly alive; after the wait, even
    // reading a member to find out would be too late.
    std::weak_ptr<SyncEngine> alive = weak_from_this();
    QCoro::Task<JSONValue> call = serverCall(std::move(method), std::move(path), std::move(body));
    // A failed request throws here, so no walk follows it.
    co_await std::move(call);
    // The locked pointer lives in the coroutine frame and keeps the engine alive until the walk
    // below has ended.
    const std::shared_ptr<SyncEngine> self = alive.lock();
    if (!self)
        throw EngineStopped();
    QCoro::Task<void> round = self->sync(true);
    co_await std::move(round);
}

// Renames through the local queue, which needs a stored user row to change. If the row exists, no
// request is awaited here at all; if not, one walk is awaited first.
QCoro::Task<void> SyncEngine::renameNewAccount(QString name)
{
    std::shared_ptr<Store> store = store_;
    const QString userID = userID_;
    if (!store->fetch<UserRecord>(userID)) {
        // A fresh device: the row comes with the first walk.
        std::weak_ptr<SyncEngine> alive = weak_from_this();
        QCoro::Task<void> round = sync(true);
        co_await std::move(round);
        // The write below reads limits_, a member, so the engine must still exist. Nothing
        // suspends between this check and that read.
        if (alive.expired())
            throw EngineStopped();
    }
    // Read again inside the write: other operations ran during the walk.
    store->write([&](sql::Handle& h) {
        Store::queueUpdate<UserRecord>(userID, [&](UserRecord& user) { user.name = name; }, limits_, h);
    });
}

QCoro::Task<EmailCode> SyncEngine::requestEmailCode(QString email)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("email"), email}});
    QCoro::Task<JSONValue> call = serverCall(QStringLiteral("POST"), ownUserPath(QStringLiteral("email_code")), body);
    const JSONValue reply = co_await std::move(call);
    co_return EmailCode {
        ReplyValues::string(reply, QStringLiteral("dev_code")),
        ReplyValues::string(reply, QStringLiteral("message")),
    };
}

// Neither the address nor the code is checked here; a refusal by the server comes out as the
// exception of the awaited call, and then there is no walk.
QCoro::Task<void> SyncEngine::addEmail(QString email, QString code)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("email"), email}, {QStringLiteral("code"), code}});
    QCoro::Task<void> call = callThenWalk(QStringLiteral("POST"), ownUserPath(QStringLiteral("email")), body);
    co_await std::move(call);
}

QCoro::Task<void> SyncEngine::addApple(QString identityToken, std::optional<QString> name)
{
    // The name key is added only when a name was given, so a missing name is left out of the body
    // rather than sent as null.
    JSONValue::Object body {{QStringLiteral("identity_token"), identityToken}};
    if (name)
        body.emplace(QStringLiteral("name"), *name);
    QCoro::Task<void> call =
        callThenWalk(QStringLiteral("POST"), ownUserPath(QStringLiteral("apple")), JSONValue(std::move(body)));
    co_await std::move(call);
}

// Keeps the order of the reply; an empty array gives an empty vector. Nothing is stored, so each
// call asks the server again.
QCoro::Task<std::vector<Device>> SyncEngine::devices()
{
    QCoro::Task<JSONValue> call = serverCall(QStringLiteral("GET"), QStringLiteral("/devices"), JSONValue::object({}));
    const JSONValue reply = co_await std::move(call);
    std::vector<Device> result;
    for (const JSONValue& element : ReplyValues::array(reply, QStringLiteral("devices")))
        result.push_back(Device::fromJSON(element));
    co_return result;
}

// Changes nothing locally and starts no walk: a vector that devices() returned earlier still holds
// the revoked device.
QCoro::Task<void> SyncEngine::revokeDevice(QString deviceID)
{
    QCoro::Task<JSONValue> call = serverCall(
        QStringLiteral("DELETE"), RequestPath::make({QStringLiteral("devices"), deviceID}), JSONValue::object({}));
    co_await std::move(call);
}

QCoro::Task<std::vector<SecurityEvent>> SyncEngine::securityEvents()
{
    QCoro::Task<JSONValue> call =
        serverCall(QStringLiteral("GET"), QStringLiteral("/security_events"), JSONValue::object({}));
    const JSONValue reply = co_await std::move(call);
    std::vector<SecurityEvent> result;
    // An element that fromJSON rejects by throwing would end the whole call, not just skip that
    // event.
    for (const JSONValue& element : ReplyValues::array(reply, QStringLiteral("events")))
        result.push_back(SecurityEvent::fromJSON(element));
    co_return result;
}

QCoro::Task<QString> SyncEngine::signInCode()
{
    QCoro::Task<JSONValue> call =
        serverCall(QStringLiteral("POST"), ownUserPath(QStringLiteral("sign_in_code")), JSONValue::object({}));
    const JSONValue reply = co_await std::move(call);
    co_return ReplyValues::text(reply, QStringLiteral("code"));
}

} // namespace tf
