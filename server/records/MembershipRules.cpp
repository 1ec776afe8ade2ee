/*
 * Governs memberships of lists and of shared folders with one set of rules; the kind given to the
 * constructor picks the container column and the matching role lookups. Creating is an invitation:
 * the container, the caller's right and the role are checked before the invited user is looked up,
 * and then the whole row is built here. Updates separate what belongs to the member, such as
 * accepting and sidebar placement, from the role and invite right, which only a manager may
 * change. Deleting serves both for leaving and for removing someone else.
 */
#include "server/records/MembershipRules.h"

#include "platform/sql/Handle.h"
#include "server/api/ServerContext.h"
#include "server/model/Accounts.h"
#include "server/model/Change.h"
#include "server/records/OrderKeys.h"
#include "server/records/RecordPush.h"
#include "server/request/ApiFailure.h"

namespace tf::server {

namespace {

const QString kUserId = QStringLiteral("user_id");
const QString kRole = QStringLiteral("role");
const QString kStatus = QStringLiteral("status");

// A missing key and a value that isn't a string both come out empty, which the checks below treat
// as not given.
QString bodyText(const RecordPush& push, const QString& key)
{
    const JSONValue* v = push.call.body.find(key);
    return v ? v->stringValue().value_or(QString()) : QString();
}

bool isGuest(RecordPush& push, const QString& userId)
{
    return Accounts::isGuest(push.call.h, userId, push.call.server.options.guestDomain);
}

// The column name is put into the SQL text itself, so it must be a literal from this code and
// never come from a request; the id is bound. No such user and a null column both give an empty
// string.
QString userColumn(RecordPush& push, const QString& userId, const char* column)
{
    auto v = push.call.h.scalar(QStringLiteral("SELECT %1 FROM users WHERE id = ?").arg(QString::fromLatin1(column)), {userId});
    return v && v->text() ? *v->text() : QString();
}

bool isAgent(RecordPush& push, const QString& userId)
{
    return userColumn(push, userId, "kind") == QLatin1String("agent");
}

ApiFailure roleNotAllowed()
{
    return ApiFailure::error(403, QStringLiteral("role_not_allowed"), QStringLiteral("You can't give that role"));
}

} // namespace

// isList() reads kind_ while container_ is being initialised, so kind_ must stay declared ahead of
// container_ in the class.
MembershipRules::MembershipRules(const RecordKind& kind)
    : kind_(kind), container_(isList() ? QStringLiteral("list_id") : QStringLiteral("shared_folder_id"))
{
}

bool MembershipRules::isList() const
{
    return kind_.type == QLatin1String("list_membership");
}

QString MembershipRules::containerOf(const StoredRow& row) const
{
    return row.text(container_);
}

std::optional<Member> MembershipRules::callerRole(RecordPush& push, const QString& containerId) const
{
    return isList() ? Access::roleOnList(push.before(), push.userId(), containerId)
                    : Access::roleOnFolder(push.before(), push.userId(), containerId);
}

// Answers "not found" and not "forbidden", so that someone outside can't tell a hidden list or
// folder from one that doesn't exist.
void MembershipRules::requireVisibleContainer(RecordPush& push, const QString& containerId) const
{
    const UserSet viewers = isList() ? Access::viewersOfList(push.before(), containerId)
                                     : Access::viewersOfFolder(push.before(), containerId);
    if (!viewers.count(push.userId()))
        throw ApiFailure::notFound();
}

// The invited user, by "email" or by "agent_id".
QString MembershipRules::invitee(RecordPush& push, const QString& containerId, const QString& role, bool& acceptAtOnce) const
{
    // When both are given, the email decides and agent_id is ignored.
    const QString email = bodyText(push, QStringLiteral("email"));
    const QString agentId = bodyText(push, QStringLiteral("agent_id"));
    QString userId;
    if (!email.isEmpty()) {
        userId = Accounts::findByEmail(push.call.h, email).value_or(QString());
        if (userId.isEmpty())
            throw ApiFailure::error(404, QStringLiteral("no_such_user"), QStringLiteral("Nobody uses that address"));
    } else if (!agentId.isEmpty()) {
        if (!isAgent(push, agentId))
            throw ApiFailure::error(404, QStringLiteral("no_such_user"), QStringLiteral("There's no such agent"));
        // The caller's own agent joins at once, as its owner is the one asking. Another person's
        // agent must be visible to the caller, and if it isn't, the answer is the same as for an
        // agent that doesn't exist.
        acceptAtOnce = userColumn(push, agentId, "owner_id") == push.userId();
        if (!acceptAtOnce && !Access::viewersOfUser(push.call.h, agentId).count(push.userId()))
            throw ApiFailure::error(404, QStringLiteral("no_such_user"), QStringLiteral("There's no such agent"));
        // The role is dereferenced without a test because prepareCreate has already refused any
        // text that doesn't parse; keep that order.
        if (!Role::isAgentRole(*Role::parse(role)))
            throw roleNotAllowed();
        userId = agentId;
    } else {
        throw ApiFailure::invalidField(QStringLiteral("email"), QStringLiteral("is required"),
            QStringLiteral("An invitation needs an email address"));
    }
    if (isGuest(push, userId))
        throw ApiFailure::error(403, QStringLiteral("guest"), QStringLiteral("Add your email address before you share"));
    // The status isn't looked at, so a pending invitation also counts as being on it and a second
    // one gets 409.
    for (const StoredRow& m : push.store().where(kind_, container_, containerId)) {
        if (m.text(kUserId) == userId)
            throw ApiFailure::error(409, QStringLiteral("already_member"), QStringLiteral("Already on it"));
    }
    return userId;
}

void MembershipRules::prepareCreate(RecordPush& push, JSONValue::Object& fields)
{
    push.requireWriteScope();
    if (!push.call.caller.hasScope(QStringLiteral("tf:share")))
        throw ApiFailure::forbidden();
    const QString containerId = bodyText(push, container_);
    requireVisibleContainer(push, containerId);
    if (isList()) {
        // The fetched row is used without a test, relying on the visibility check above to have
        // turned away ids that name no list the caller can see.
        auto list = push.store().fetch(RecordKinds::list(), containerId);
        if (!list->text(QStringLiteral("shared_folder_id")).isEmpty())
            throw ApiFailure::error(403, QStringLiteral("in_folder"), QStringLiteral("Invite people to the folder instead"));
        if (list->value(QStringLiteral("is_inbox")) == JSONValue(true))
            throw ApiFailure::error(403, QStringLiteral("inbox"), QStringLiteral("The inbox can't be shared"));
    }
    if (isGuest(push, push.userId()))
        throw ApiFailure::error(403, QStringLiteral("guest"), QStringLiteral("Add your email address before you share"));
    const QString roleText = bodyText(push, kRole);
    auto role = Role::parse(roleText);
    if (!role)
        throw ApiFailure::invalidField(kRole, QStringLiteral("is not allowed"), QStringLiteral("That role isn't known"));
    // Two separate questions: may the caller invite at all, and may they give this particular
    // role. The can_invite flag of their own membership has a say in both.
    auto granter = callerRole(push, containerId);
    if (!granter || !Role::allows(granter->role, Role::Action::Invite, granter->canInvite)
        || !Role::mayGrant(granter->role, *role, granter->canInvite))
        throw roleNotAllowed();
    bool acceptAtOnce = false;
    const QString userId = invitee(push, containerId, roleText, acceptAtOnce);
    // Replaces everything the client sent, so can_invite, status and invited_by_id can't be chosen
    // in the request. An invitation by email starts as pending; one for the caller's own agent is
    // accepted straight away. The sidebar key is the invited user's next one, not the caller's.
    fields = JSONValue::Object{
        {kUserId, userId},
        {container_, containerId},
        {kRole, roleText},
        {QStringLiteral("can_invite"), false},
        {kStatus, acceptAtOnce ? QStringLiteral("accepted") : QStringLiteral("pending")},
        {QStringLiteral("sidebar_position"), OrderKeys::nextSidebarKey(push.call.h, userId)},
        {QStringLiteral("invited_by_id"), push.userId()},
    };
}

// One's own membership is refused first, so nobody changes their own role or invite right,
// whatever their rank. For others, the caller's role must be able to manage the role the member
// has now.
void MembershipRules::requireManager(RecordPush& push, const StoredRow& current) const
{
    if (current.text(kUserId) == push.userId())
        throw ApiFailure::forbidden();
    auto manager = callerRole(push, containerOf(current));
    if (!manager || !Role::mayManage(manager->role, current.text(kRole)))
        throw ApiFailure::forbidden();
}

void MembershipRules::prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed)
{
    push.requireWriteScope();
    const QString member = current.text(kUserId);
    const bool isMember = member == push.userId();
    // The status moves in one direction, to "accepted". Only the member can do that, or the owner
    // of the agent when the member is one; a manager can't accept for somebody else.
    if (changed.count(kStatus)) {
        if (changed[kStatus] != JSONValue("accepted"))
            throw ApiFailure::invalidField(kStatus, QStringLiteral("can't go back to pending"),
                QStringLiteral("An accepted invitation can't be pending again"));
        if (!isMember && !(isAgent(push, member) && userColumn(push, member, "owner_id") == push.userId()))
            throw ApiFailure::forbidden();
    }
    // Where a list or folder stands in a sidebar is the member's own affair, so even a manager is
    // refused.
    for (const char* own : {"sidebar_position", "private_folder_id"}) {
        if (changed.count(QString::fromLatin1(own)) && !isMember)
            throw ApiFailure::forbidden();
    }
    // A null or empty value takes the membership out of its private folder and needs no ownership
    // check. Any other id must name a folder of the caller, who at this point is sure to be the
    // member.
    const QString folder = changed.count(QStringLiteral("private_folder_id"))
        ? changed[QStringLiteral("private_folder_id")].stringValue().value_or(QString())
        : QString();
    if (!folder.isEmpty()) {
        auto row = push.store().fetch(*RecordKinds::byType(QStringLiteral("private_folder")), folder);
        if (!row || row->text(kUserId) != push.userId())
            throw ApiFailure::invalidField(QStringLiteral("private_folder_id"), QStringLiteral("is not your folder"),
                QStringLiteral("That folder isn't yours"));
    }
    if (changed.count(kRole) || changed.count(QStringLiteral("can_invite"))) {
        if (!push.call.caller.hasScope(QStringLiteral("tf:share")))
            throw ApiFailure::forbidden();
        requireManager(push, current);
    }
    // requireManager has just found the caller's role, so the lookup here is used without a test.
    // That check was about the member's present role; this one is about the new role, which the
    // caller must be able to grant and which must suit an agent if the member is one.
    if (changed.count(kRole)) {
        const Role::Name wanted = *Role::parse(changed[kRole].stringValue().value_or(QString()));
        auto manager = callerRole(push, containerOf(current));
        if (!Role::mayGrant(manager->role, wanted, manager->canInvite) || (isAgent(push, member) && !Role::isAgentRole(wanted)))
            throw roleNotAllowed();
    }
}

void MembershipRules::prepareDelete(RecordPush& push, const StoredRow& current)
{
    push.requireWriteScope();
    // Leaving needs neither the share scope nor a manager's role. As the status isn't looked at,
    // declining a pending invitation takes the same way.
    if (current.text(kUserId) == push.userId()) {
        if (current.text(kRole) == QLatin1String("owner"))
            throw ApiFailure::error(403, QStringLiteral("owner_cannot_leave"),
                QStringLiteral("The owner can't leave. Delete the list instead"));
    } else {
        if (!push.call.caller.hasScope(QStringLiteral("tf:share")))
            throw ApiFailure::forbidden();
        requireManager(push, current);
    }
    if (isList())
        push.watchList(containerOf(current));
    else
        push.watchFolder(containerOf(current));
}

} // namespace tf::server
