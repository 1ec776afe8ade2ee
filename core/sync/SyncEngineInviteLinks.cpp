#include "core/sync/SyncEngine.h"

#include "core/model/values/ReplyValues.h"
#include "core/net/RequestPath.h"
#include "core/store/Store.h"
#include "core/sync/EngineStopped.h"

#include <QCoreApplication>

#include <exception>

namespace tf {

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

QCoro::Task<std::optional<InviteLink>> SyncEngine::inviteLink(InviteTarget target)
{
    return linkOf(serverCall(QStringLiteral("GET"), RequestPath::make({kInviteLinks}), targetBody(target)));
}

QCoro::Task<std::optional<InviteLink>> SyncEngine::makeInviteLink(InviteTarget target, QString role)
{
    return linkOf(serverCall(QStringLiteral("POST"), RequestPath::make({kInviteLinks}),
                             targetBody(target, {{QStringLiteral("role"), JSONValue(role)}})));
}

QCoro::Task<std::optional<InviteLink>> SyncEngine::setInviteLinkRole(QString linkID, QString role)
{
    // Offline comes first, before the id is even looked at.
    if (isOffline_)
        throw EngineError::offline();
    QCoro::Task<std::optional<InviteLink>> call = linkOf(
        serverCall(QStringLiteral("PUT"), inviteLinkPath(linkID), JSONValue::object({{QStringLiteral("role"), role}})));
    co_return co_await std::move(call);
}

QCoro::Task<void> SyncEngine::turnOffInviteLink(QString linkID)
{
    if (isOffline_)
        throw EngineError::offline();
    QCoro::Task<JSONValue> call = serverCall(QStringLiteral("DELETE"), inviteLinkPath(linkID), JSONValue::object({}));
    co_await std::move(call);
}

QCoro::Task<void> SyncEngine::stopSharing(InviteTarget target)
{
    if (isOffline_) {
        // The local copy is all there is; the removals reach the server
        // with the next push, and the link stays there until then.
        removeOtherMembers(target);
        co_return;
    }
    // Online it acts on the server's members, not on the last walk's: the
    // link goes first so that nobody joins after the walk that brings in
    // whoever joined since the last one.
    std::weak_ptr<SyncEngine> alive = weak_from_this();
    QCoro::Task<std::optional<InviteLink>> reading = inviteLink(target);
    const std::optional<InviteLink> link = co_await std::move(reading);
    if (alive.expired())
        throw EngineStopped();
    if (link) {
        QCoro::Task<void> turningOff = turnOffInviteLink(link->id);
        co_await std::move(turningOff);
        if (alive.expired())
            throw EngineStopped();
    }
    std::exception_ptr walkFailed;
    try {
        QCoro::Task<void> walking = walk();
        co_await std::move(walking);
    } catch (...) {
        // Those known here are removed all the same; the failure says that
        // someone who joined since may still be there.
        walkFailed = std::current_exception();
    }
    const std::shared_ptr<SyncEngine> self = alive.lock();
    if (!self)
        throw EngineStopped();
    self->removeOtherMembers(target);
    if (walkFailed)
        std::rethrow_exception(walkFailed);
}

void SyncEngine::removeOtherMembers(const InviteTarget& target)
{
    // Each in a write of its own, its delete queued; the user's own stays.
    if (target.isFolder()) {
        for (const FolderMembershipRecord& membership : store_->membershipsOfFolder(target.id)) {
            if (membership.userID != userID_)
                memberships_.removeFolderMembership(membership.id);
        }
    } else {
        for (const MembershipRecord& membership : store_->membershipsOfList(target.id)) {
            if (membership.userID != userID_)
                memberships_.removeMembership(membership.id);
        }
    }
}

QCoro::Task<InviteTarget> SyncEngine::join(QString text)
{
    if (isOffline_)
        throw EngineError::offline();
    const std::optional<QString> token = InviteLink::tokenIn(text);
    if (!token)
        throw EngineError::invalid(QCoreApplication::translate("SyncEngine", "That isn't an invite link"));
    std::weak_ptr<SyncEngine> alive = weak_from_this();
    QCoro::Task<JSONValue> call = serverCall(QStringLiteral("POST"), RequestPath::make({kInviteLinks, QStringLiteral("join")}),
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

} // namespace tf
