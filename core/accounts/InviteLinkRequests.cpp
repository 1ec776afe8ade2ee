#include "core/accounts/InviteLinkRequests.h"

#include "core/model/values/ReplyValues.h"
#include "core/net/RequestPath.h"
#include "core/store/Store.h"
#include "core/sync/EngineStopped.h"
#include "core/sync/SyncEngine.h"

#include <QCoreApplication>

#include <exception>

namespace tf::accounts {

namespace {

const QString kInviteLinks = QStringLiteral("invite_links");

JSONValue targetBody(const InviteTarget& target, JSONValue::Object more = {})
{
    more.insert_or_assign(target.parameterName(), JSONValue(target.id));
    return JSONValue(std::move(more));
}

// What the server says was joined: a list wins over a folder.
InviteTarget joinedTarget(const JSONValue& reply)
{
    const JSONValue joined = reply[QStringLiteral("joined")].value_or(JSONValue());
    if (const std::optional<QString> listID = ReplyValues::string(joined, QStringLiteral("list_id")))
        return InviteTarget::list(*listID);
    if (const std::optional<QString> folderID = ReplyValues::string(joined, QStringLiteral("shared_folder_id")))
        return InviteTarget::folder(*folderID);
    throw EngineError::notFound(QStringLiteral("invite"));
}

// "/invite_links/<id>".
QString inviteLinkPath(const QString& linkID)
{
    return RequestPath::make({kInviteLinks, linkID});
}

// The reply's link, once the call on an existing link has answered.
QCoro::Task<std::optional<InviteLink>> linkOf(QCoro::Task<JSONValue> call)
{
    const JSONValue reply = co_await std::move(call);
    co_return InviteLink::fromReply(reply);
}

} // namespace

QCoro::Task<std::optional<InviteLink>> inviteLink(SyncEngine& engine, InviteTarget target)
{
    return linkOf(engine.serverCall(QStringLiteral("GET"), RequestPath::make({kInviteLinks}), targetBody(target)));
}

QCoro::Task<std::optional<InviteLink>> makeInviteLink(SyncEngine& engine, InviteTarget target, QString role)
{
    return linkOf(engine.serverCall(QStringLiteral("POST"), RequestPath::make({kInviteLinks}),
                                    targetBody(target, {{QStringLiteral("role"), JSONValue(role)}})));
}

QCoro::Task<std::optional<InviteLink>> setInviteLinkRole(SyncEngine& engine, QString linkID, QString role)
{
    // Offline comes first, before the id is even looked at.
    if (engine.isOffline())
        throw EngineError::offline();
    QCoro::Task<std::optional<InviteLink>> call = linkOf(engine.serverCall(
        QStringLiteral("PUT"), inviteLinkPath(linkID), JSONValue::object({{QStringLiteral("role"), role}})));
    co_return co_await std::move(call);
}

QCoro::Task<void> turnOffInviteLink(SyncEngine& engine, QString linkID)
{
    if (engine.isOffline())
        throw EngineError::offline();
    QCoro::Task<JSONValue> call =
        engine.serverCall(QStringLiteral("DELETE"), inviteLinkPath(linkID), JSONValue::object({}));
    co_await std::move(call);
}

QCoro::Task<void> stopSharing(SyncEngine& engine, InviteTarget target)
{
    if (engine.isOffline()) {
        // The local copy is all there is; the removals reach the server
        // with the next push, and the link stays there until then.
        engine.memberships().removeOtherMembers(target);
        co_return;
    }
    // Online it acts on the server's members, not on the last walk's: the
    // link goes first so that nobody joins after the walk that brings in
    // whoever joined since the last one.
    std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
    QCoro::Task<std::optional<InviteLink>> reading = inviteLink(engine, target);
    const std::optional<InviteLink> link = co_await std::move(reading);
    if (alive.expired())
        throw EngineStopped();
    if (link) {
        QCoro::Task<void> turningOff = turnOffInviteLink(engine, link->id);
        co_await std::move(turningOff);
        if (alive.expired())
            throw EngineStopped();
    }
    std::exception_ptr walkFailed;
    try {
        QCoro::Task<void> walking = engine.walk();
        co_await std::move(walking);
    } catch (...) {
        // Those known here are removed all the same; the failure says that
        // someone who joined since may still be there.
        walkFailed = std::current_exception();
    }
    const std::shared_ptr<SyncEngine> self = alive.lock();
    if (!self)
        throw EngineStopped();
    self->memberships().removeOtherMembers(target);
    if (walkFailed)
        std::rethrow_exception(walkFailed);
}

QCoro::Task<InviteTarget> join(SyncEngine& engine, QString text)
{
    if (engine.isOffline())
        throw EngineError::offline();
    const std::optional<QString> token = InviteLink::tokenIn(text);
    if (!token)
        throw EngineError::invalid(QCoreApplication::translate("SyncEngine", "That isn't an invite link"));
    std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
    QCoro::Task<JSONValue> call =
        engine.serverCall(QStringLiteral("POST"), RequestPath::make({kInviteLinks, QStringLiteral("join")}),
                          JSONValue::object({{QStringLiteral("token"), *token}}));
    const JSONValue reply = co_await std::move(call);
    const std::shared_ptr<SyncEngine> self = alive.lock();
    if (!self)
        throw EngineStopped();
    // What was joined is held before the call returns.
    QCoro::Task<void> round = self->sync(true);
    co_await std::move(round);
    co_return joinedTarget(reply);
}

} // namespace tf::accounts
