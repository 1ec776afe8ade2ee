/*
 * Requests for exporting, deleting and linking the account and for managing its email addresses.
 * Most hand the reply back, or drop it, without touching the local store; only removeAccountEmail
 * runs a walk afterwards. Deletion takes two steps: requestAccountDeletion asks for a code, and
 * deleteAccount sends one.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/ReplyValues.h"
#include "core/net/RequestPath.h"

namespace tf {

// Returns the reply as it came, with no decoding.
QCoro::Task<JSONValue> SyncEngine::exportAccount()
{
    QCoro::Task<JSONValue> call = serverCall(QStringLiteral("GET"), QStringLiteral("/export"), JSONValue::object({}));
    co_return co_await std::move(call);
}

QCoro::Task<DeletionCode> SyncEngine::requestAccountDeletion()
{
    QCoro::Task<JSONValue> call =
        serverCall(QStringLiteral("POST"), ownUserPath(QStringLiteral("deletion_code")), JSONValue::object({}));
    const JSONValue reply = co_await std::move(call);
    co_return DeletionCode {
        ReplyValues::text(reply, QStringLiteral("email")),
        ReplyValues::string(reply, QStringLiteral("dev_code")),
    };
}

// The path ends at the user's id, so it is built directly rather than with ownUserPath, which adds
// a tail. Local rows stay as they are when this returns.
QCoro::Task<void> SyncEngine::deleteAccount(QString code)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("code"), code}});
    QCoro::Task<JSONValue> call =
        serverCall(QStringLiteral("DELETE"), RequestPath::make({QStringLiteral("users"), userID_}), body);
    co_await std::move(call);
}

QCoro::Task<AccountEmails> SyncEngine::accountEmails()
{
    QCoro::Task<JSONValue> call =
        serverCall(QStringLiteral("GET"), ownUserPath(QStringLiteral("emails")), JSONValue::object({}));
    const JSONValue reply = co_await std::move(call);
    co_return AccountEmails::fromJSON(reply);
}

// Starts no walk, so a caller that wants the new state has to ask accountEmails() again.
QCoro::Task<std::optional<QString>> SyncEngine::addAccountEmail(QString email)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("email"), email}});
    QCoro::Task<JSONValue> call = serverCall(QStringLiteral("POST"), ownUserPath(QStringLiteral("emails")), body);
    const JSONValue reply = co_await std::move(call);
    co_return ReplyValues::string(reply, QStringLiteral("link"));
}

// Goes through callThenWalk, so it finishes only after the sync, and throws EngineStopped if the
// engine went away during the request, even though the server has already answered.
QCoro::Task<void> SyncEngine::removeAccountEmail(QString email)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("email"), email}});
    QCoro::Task<void> call = callThenWalk(QStringLiteral("DELETE"), ownUserPath(QStringLiteral("emails")), body);
    co_await std::move(call);
}

// Unlike addApple, it posts to apple_link, sends no name and runs no walk.
QCoro::Task<void> SyncEngine::linkApple(QString identityToken)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("identity_token"), identityToken}});
    QCoro::Task<JSONValue> call = serverCall(QStringLiteral("POST"), ownUserPath(QStringLiteral("apple_link")), body);
    co_await std::move(call);
}

} // namespace tf
