/*
 * Turns account operations into requests through the engine and shapes the replies into small
 * value types. Plain calls use `serverCall` and read the JSON it returns; those that change the
 * user's own row on the server use `callThenWalk`, so the local store has the new state when they
 * finish. Renaming goes the other way round: it edits the stored row and leaves the sending to a
 * later push. Nothing is kept here between calls; the state lives in the engine and its store.
 */
#include "core/accounts/AccountRequests.h"

#include "core/model/values/ReplyValues.h"
#include "core/net/RequestPath.h"
#include "core/store/Store.h"
#include "core/sync/EngineStopped.h"
#include "core/sync/SyncEngine.h"

namespace tf::accounts {

namespace {

// "/users/<own id>/<tail>".
QString ownUserPath(const SyncEngine& engine, const QString& tail)
{
    return RequestPath::make({QStringLiteral("users"), engine.userID(), tail});
}

} // namespace

// The name is taken by value because the coroutine may outlive the caller's string while it waits.
// The engine is only referenced, which is why its lifetime is checked after the walk.
QCoro::Task<void> renameNewAccount(SyncEngine& engine, QString name)
{
    Store& store = engine.store();
    // A copy, used again after the wait and captured by the write below.
    const QString userID = engine.userID();
    if (!store.fetch<UserRecord>(userID)) {
        // A fresh device: the row comes with the first walk.
        std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
        QCoro::Task<void> round = engine.sync(true);
        co_await std::move(round);
        // Both `engine` and `store` dangle once the engine is gone, so this check has to come
        // before either is touched again. The weak pointer can be asked without reaching into the
        // engine.
        if (alive.expired())
            throw EngineStopped();
    }
    // Read again inside the write: other operations ran during the walk.
    store.write([&](sql::Handle& h) {
        // This is where a missing row is reported. An offline sync returns without throwing and
        // without a row, so the caller then gets notFound, not offline.
        Store::queueUpdate<UserRecord>(userID, [&](UserRecord& user) { user.name = name; }, engine.limits(), h);
    });
}

QCoro::Task<EmailCode> requestEmailCode(SyncEngine& engine, QString email)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("email"), email}});
    QCoro::Task<JSONValue> call =
        engine.serverCall(QStringLiteral("POST"), ownUserPath(engine, QStringLiteral("email_code")), body);
    const JSONValue reply = co_await std::move(call);
    // `string` gives no value for a missing field or one of another type: a reply of
    // {"dev_code":1,"message":"Sent"} yields no code but keeps the message.
    co_return EmailCode {
        ReplyValues::string(reply, QStringLiteral("dev_code")),
        ReplyValues::string(reply, QStringLiteral("message")),
    };
}

QCoro::Task<void> addEmail(SyncEngine& engine, QString email, QString code)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("email"), email}, {QStringLiteral("code"), code}});
    QCoro::Task<void> call =
        engine.callThenWalk(QStringLiteral("POST"), ownUserPath(engine, QStringLiteral("email")), body);
    co_await std::move(call);
}

QCoro::Task<void> addApple(SyncEngine& engine, QString identityToken, std::optional<QString> name)
{
    // Built as a bare object because the name is optional: without one the key is left out
    // altogether, not sent as null.
    JSONValue::Object body {{QStringLiteral("identity_token"), identityToken}};
    if (name)
        body.emplace(QStringLiteral("name"), *name);
    QCoro::Task<void> call =
        engine.callThenWalk(QStringLiteral("POST"), ownUserPath(engine, QStringLiteral("apple")),
                            JSONValue(std::move(body)));
    co_await std::move(call);
}

QCoro::Task<std::vector<Device>> devices(SyncEngine& engine)
{
    QCoro::Task<JSONValue> call =
        engine.serverCall(QStringLiteral("GET"), QStringLiteral("/devices"), JSONValue::object({}));
    const JSONValue reply = co_await std::move(call);
    std::vector<Device> result;
    // Each array element gives one device, in order; one that isn't an object becomes an empty
    // Device instead of being dropped. A missing or non-array field gives an empty list.
    for (const JSONValue& element : ReplyValues::array(reply, QStringLiteral("devices")))
        result.push_back(Device::fromJSON(element));
    co_return result;
}

QCoro::Task<void> revokeDevice(SyncEngine& engine, QString deviceID)
{
    // `make` escapes each segment, so an ID such as "d/1" stays one segment: /devices/d%2F1.
    QCoro::Task<JSONValue> call = engine.serverCall(
        QStringLiteral("DELETE"), RequestPath::make({QStringLiteral("devices"), deviceID}), JSONValue::object({}));
    // The reply has nothing to read, but the await is still needed for a refusal to be thrown
    // here.
    co_await std::move(call);
}

QCoro::Task<std::vector<SecurityEvent>> securityEvents(SyncEngine& engine)
{
    QCoro::Task<JSONValue> call =
        engine.serverCall(QStringLiteral("GET"), QStringLiteral("/security_events"), JSONValue::object({}));
    const JSONValue reply = co_await std::move(call);
    std::vector<SecurityEvent> result;
    for (const JSONValue& element : ReplyValues::array(reply, QStringLiteral("events")))
        result.push_back(SecurityEvent::fromJSON(element));
    co_return result;
}

QCoro::Task<QString> signInCode(SyncEngine& engine)
{
    QCoro::Task<JSONValue> call =
        engine.serverCall(QStringLiteral("POST"), ownUserPath(engine, QStringLiteral("sign_in_code")),
                          JSONValue::object({}));
    const JSONValue reply = co_await std::move(call);
    // `text`, unlike `string`, falls back to an empty string, also when the code comes as a
    // number.
    co_return ReplyValues::text(reply, QStringLiteral("code"));
}

QCoro::Task<JSONValue> exportAccount(SyncEngine& engine)
{
    QCoro::Task<JSONValue> call =
        engine.serverCall(QStringLiteral("GET"), QStringLiteral("/export"), JSONValue::object({}));
    co_return co_await std::move(call);
}

QCoro::Task<DeletionCode> requestAccountDeletion(SyncEngine& engine)
{
    QCoro::Task<JSONValue> call =
        engine.serverCall(QStringLiteral("POST"), ownUserPath(engine, QStringLiteral("deletion_code")),
                          JSONValue::object({}));
    const JSONValue reply = co_await std::move(call);
    // The address falls back to empty, while the development code stays absent, so callers can
    // tell that none was sent.
    co_return DeletionCode {
        ReplyValues::text(reply, QStringLiteral("email")),
        ReplyValues::string(reply, QStringLiteral("dev_code")),
    };
}

QCoro::Task<void> deleteAccount(SyncEngine& engine, QString code)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("code"), code}});
    const QString path = RequestPath::make({QStringLiteral("users"), engine.userID()});
    QCoro::Task<JSONValue> call = engine.serverCall(QStringLiteral("DELETE"), path, body);
    // No walk follows: the server refuses this session's token with 401 once the account is gone.
    co_await std::move(call);
}

QCoro::Task<AccountEmails> accountEmails(SyncEngine& engine)
{
    QCoro::Task<JSONValue> call =
        engine.serverCall(QStringLiteral("GET"), ownUserPath(engine, QStringLiteral("emails")), JSONValue::object({}));
    const JSONValue reply = co_await std::move(call);
    co_return AccountEmails::fromJSON(reply);
}

QCoro::Task<std::optional<QString>> addAccountEmail(SyncEngine& engine, QString email)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("email"), email}});
    QCoro::Task<JSONValue> call =
        engine.serverCall(QStringLiteral("POST"), ownUserPath(engine, QStringLiteral("emails")), body);
    const JSONValue reply = co_await std::move(call);
    co_return ReplyValues::string(reply, QStringLiteral("link"));
}

QCoro::Task<void> removeAccountEmail(SyncEngine& engine, QString email)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("email"), email}});
    // Removal takes effect with the request, so a walk follows; `addAccountEmail` has none, as the
    // address is added only when the mailed link is opened.
    QCoro::Task<void> call =
        engine.callThenWalk(QStringLiteral("DELETE"), ownUserPath(engine, QStringLiteral("emails")), body);
    co_await std::move(call);
}

QCoro::Task<void> linkApple(SyncEngine& engine, QString identityToken)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("identity_token"), identityToken}});
    QCoro::Task<JSONValue> call =
        engine.serverCall(QStringLiteral("POST"), ownUserPath(engine, QStringLiteral("apple_link")), body);
    co_await std::move(call);
}

} // namespace tf::accounts
