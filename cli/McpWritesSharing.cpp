/*
 * Answers invitations, invites people, removes members and changes roles, on a list or on a shared
 * folder. Arguments are first turned into a destination, a role and a membership; the rights are
 * checked next, and only then does the engine write. Helpers refuse by throwing MCPError, so
 * nothing is written once a check fails. Each method hands back an Edit whose answer function runs
 * later, and therefore holds copies of what it needs.
 */
#include "cli/McpArguments.h"
#include "cli/McpWrites.h"
#include "cli/McpWritesScope.h"
#include "core/accounts/InviteTokens.h"
#include "core/agents/MCPError.h"
#include "core/model/rules/Roles.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

namespace tf::cli {

using namespace McpArguments;

namespace {

// Exactly one of "list" and "folder": a list the user sees, or a shared
// folder the user is in.
struct Destination {
    // Exactly one of the two is set. The code below tests list alone and takes folder as present
    // otherwise, so a Destination with neither would dereference an empty optional.
    std::optional<ListRecord> list;
    std::optional<SharedFolderRecord> folder;
};

Destination destinationOf(const McpWrites::Scope& scope, const JSONValue::Object& arguments)
{
    const std::optional<QString> list = optionalText(arguments, "list");
    const std::optional<QString> folder = optionalText(arguments, "folder");
    // Equal means both given or both left out, and either is refused.
    if (list.has_value() == folder.has_value())
        throw MCPError(QStringLiteral("Give exactly one of list or folder"));
    if (list)
        return {scope.resolver.list(*list), std::nullopt};
    // An unknown id and a folder where the user has no rights get the same sentence.
    const std::optional<SharedFolderRecord> shared = scope.store.fetch<SharedFolderRecord>(*folder);
    if (!shared || !scope.rights.onFolder(shared->id))
        throw MCPError(QStringLiteral("folder: no shared folder of yours has the id \"%1\"").arg(*folder));
    return {std::nullopt, shared};
}

// With a fallback in `otherwise` the role may be left out; without one it is required. The result
// is one of Roles::all() either way, and a fallback goes through that check too.
QString roleOf(const JSONValue::Object& arguments, const std::optional<QString>& otherwise)
{
    const std::optional<QString> role = otherwise ? std::optional(optionalText(arguments, "role").value_or(*otherwise))
                                                  : std::optional(requiredText(arguments, "role"));
    if (!Roles::all().contains(*role))
        throw MCPError(QStringLiteral("role is owner, admin, editor, commenter or viewer, not \"%1\"").arg(*role));
    return *role;
}

// The member's membership of the destination, with its id and role.
struct Held {
    // A list membership's id or a folder membership's, depending on the destination. The two go to
    // different engine calls, so a Held is of use only together with the Destination it was looked
    // up in.
    QString id;
    QString role;
};

Held membershipOf(const McpWrites::Scope& scope, const Destination& where, const QString& userID)
{
    // Checked before the search, so naming oneself gives this sentence and not a role to act on.
    if (userID == scope.me())
        throw MCPError(QStringLiteral("user: that's you; a member changes or removes others"));
    if (where.list) {
        for (const MembershipRecord& m : scope.store.membershipsOfList(where.list->id)) {
            if (m.userID == userID)
                return {m.id, m.role};
        }
    } else {
        for (const FolderMembershipRecord& m : scope.store.membershipsOfFolder(where.folder->id)) {
            if (m.userID == userID)
                return {m.id, m.role};
        }
    }
    throw MCPError(QStringLiteral("user: \"%1\" is no member there (see list's members)").arg(userID));
}

// `targetRole` is the role the member holds now, not one about to be given. No result is read from
// the rights, so a refusal has to come as an exception.
void mayManage(const McpWrites::Scope& scope, const Destination& where, const QString& targetRole)
{
    if (where.list)
        scope.rights.mayManage(*where.list, targetRole);
    else
        scope.rights.mayManageInFolder(*where.folder, targetRole);
}

} // namespace

// Accepting and declining share the lookup and differ in the engine call: accepting keeps the
// membership, declining removes it.
McpWrites::Edit McpWrites::answerInvitation(const JSONValue::Object& arguments, bool accept)
{
    const Scope s = scope();
    const QString id = requiredText(arguments, "invitation");
    JSONValue invitation;
    // The id is looked for only among the invitations waiting for this user, so one answered
    // before or meant for someone else ends in the error below. An entry without an id compares as
    // null and never matches.
    for (const JSONValue& waiting : s.answers.invitations()) {
        if (waiting[QStringLiteral("id")].value_or(JSONValue()) == JSONValue(id))
            invitation = waiting;
    }
    if (invitation.isNull())
        throw MCPError(QStringLiteral("No invitation waiting for you has the id \"%1\" (see invitations)").arg(id));
    // List and folder invitations are separate kinds of membership with their own engine calls;
    // anything not marked "folder" is handled as a list's.
    const bool folder = invitation[QStringLiteral("kind")].value_or(JSONValue()) == JSONValue(QStringLiteral("folder"));
    if (accept && folder)
        engine_.memberships().acceptFolderInvite(id);
    else if (accept)
        engine_.memberships().acceptInvite(id);
    else if (folder)
        engine_.memberships().removeFolderMembership(id);
    else
        engine_.memberships().removeMembership(id);
    Edit edit;
    edit.ids << id;
    // Only accepting can bring the user a new list or folder; after declining there is nothing
    // more to fetch.
    edit.walkAfter = accept;
    // The invitation is captured as it was before the change, since it is no longer waiting by the
    // time the answer is built.
    edit.answer = [invitation, accept](const MCPAnswers&) {
        return JSONValue::object({{accept ? QStringLiteral("accepted") : QStringLiteral("declined"), invitation}});
    };
    return edit;
}

// The arguments come by value because this is a coroutine: a reference could outlive its object
// while the call to the server is awaited.
QCoro::Task<McpWrites::Edit> McpWrites::invite(JSONValue::Object arguments)
{
    const Scope s = scope();
    const Destination where = destinationOf(s, arguments);
    const QString email = InviteTokens::token(requiredText(arguments, "email"), {}).value_or(InviteTokens::Token{}).address;
    if (!InviteTokens::looksLikeEmail(email))
        throw MCPError(QStringLiteral("email is no e-mail address: \"%1\"").arg(email));
    const QString role = roleOf(arguments, QStringLiteral("editor"));
    // The role asked for is checked here, before anything is sent. An admin who asks for "owner"
    // is stopped at this point.
    if (where.list)
        s.rights.mayInvite(*where.list, role);
    else
        s.rights.mayInviteToFolder(*where.folder, role);

    JSONValue::Object invited{{QStringLiteral("email"), email}, {QStringLiteral("role"), role}};
    // Failures of the awaited call are turned into a sentence about this address, for example that
    // the person is already a member.
    try {
        if (where.list) {
            const MembershipRecord m = co_await engine_.invite(email, where.list->id, role);
            invited.emplace(QStringLiteral("id"), m.id);
            invited.emplace(QStringLiteral("list_id"), m.listID);
            invited.emplace(QStringLiteral("status"), m.status);
        } else {
            const FolderMembershipRecord m = co_await engine_.inviteToFolder(email, where.folder->id, role);
            invited.emplace(QStringLiteral("id"), m.id);
            invited.emplace(QStringLiteral("folder_id"), m.sharedFolderID);
            invited.emplace(QStringLiteral("status"), m.status);
        }
    } catch (const std::exception& error) {
        throw MCPError(InviteTokens::message(InviteTokens::Token::email(email), error));
    }
    // The ids stay empty here, unlike in the other methods: the membership came back from the
    // awaited call, and the answer is made from that record.
    Edit edit;
    edit.answer = [invited](const MCPAnswers&) { return JSONValue::object({{QStringLiteral("invited"), JSONValue(invited)}}); };
    co_return edit;
}

McpWrites::Edit McpWrites::removeMember(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const Destination where = destinationOf(s, arguments);
    const QString user = requiredText(arguments, "user");
    // Looked up first because the right to remove someone depends on the role they hold.
    const Held held = membershipOf(s, where, user);
    mayManage(s, where, held.role);
    if (where.list)
        engine_.memberships().removeMembership(held.id);
    else
        engine_.memberships().removeFolderMembership(held.id);
    Edit edit;
    edit.ids << held.id;
    edit.answer = [user](const MCPAnswers&) { return JSONValue::object({{QStringLiteral("removed"), user}}); };
    return edit;
}

McpWrites::Edit McpWrites::setRole(const JSONValue::Object& arguments)
{
    const Scope s = scope();
    const Destination where = destinationOf(s, arguments);
    const QString user = requiredText(arguments, "user");
    // No fallback: a role change without a role is an error, where an invitation would take
    // "editor". It is read before the membership, so a missing role is reported first.
    const QString role = roleOf(arguments, std::nullopt);
    const Held held = membershipOf(s, where, user);
    // Two rights are needed, one over the role held and one over the role given. An admin turning
    // an editor into an owner passes this check, as the member is an editor, and fails the next,
    // as "owner" is not an admin's to grant.
    mayManage(s, where, held.role);
    // Handing out a role takes the right to grant it.
    if (where.list)
        s.rights.mayInvite(*where.list, role);
    else
        s.rights.mayInviteToFolder(*where.folder, role);
    if (where.list)
        engine_.memberships().setListRole(held.id, role, std::nullopt);
    else
        engine_.memberships().setFolderRole(held.id, role, std::nullopt);
    Edit edit;
    edit.ids << held.id;
    edit.answer = [user, role](const MCPAnswers&) {
        return JSONValue::object({{QStringLiteral("updated"), JSONValue::object({{QStringLiteral("user"), user}, {QStringLiteral("role"), role}})}});
    };
    return edit;
}

} // namespace tf::cli
