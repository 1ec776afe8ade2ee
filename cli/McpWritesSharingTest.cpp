// Invitations, members and roles through tf mcp against the in-process
// server: accepting and declining invitations to lists and shared folders,
// inviting, changing a role and removing a member, and a rights table
// refused by tf and, sent past it, by the server.

#include "testing/cli/WritesFixture.h"

namespace tf::cli::testing {
namespace {

using namespace server::testing;

using TfMcpSharingWrites = WritesFixture;

// `from` invites Ann; the pending membership's id.
QString invitePending(SyncTestClient& from, const char* column, const QString& id, const char* role)
{
    // The column name decides the path as well as the key in the body, so one helper serves both
    // kinds. The id returned is read from the server's reply.
    const QString path = QByteArray(column) == "list_id" ? QStringLiteral("/list_memberships") : QStringLiteral("/folder_memberships");
    return textAt(object(from.post(path, JSONValue::object({{"id", newId()}, {QString::fromLatin1(column), id}, {"email", "ann@example.org"},
                                             {"role", QString::fromLatin1(role)}}))),
        "id");
}

// Makes the folder as `who`, with a new membership id sent along in the same request, and returns
// the folder's id for later invitations.
QString sharedFolder(SyncTestClient& who, const char* title)
{
    const QString id = newId();
    object(who.post(QStringLiteral("/shared_folders"),
        JSONValue::object({{"id", id}, {"revision", 0}, {"title", title}, {"membership_id", newId()}, {"sidebar_position", "a7"}})));
    return id;
}

// All four invitations exist before the session starts, so the first count must be four. Each is
// then answered through the tool, and the result is checked twice: in the tool's answer and in the
// membership Bob reads from the server.
TEST_F(TfMcpSharingWrites, InvitationsToListsAndFoldersAreAcceptedOrDeclined)
{
    struct Case {
        const char* name;
        // Also tells the setup whether the target is a list or a shared folder.
        const char* column;
        const char* collection;
        const char* tool;
        // The key in the tool's answer under which the invitation comes back.
        const char* key;
        const char* statusAfter; // null: the membership is gone
    };
    const std::vector<Case> cases = {
        {"list accepted", "list_id", "list_memberships", "accept_invitation", "accepted", "accepted"},
        {"list declined", "list_id", "list_memberships", "decline_invitation", "declined", nullptr},
        {"folder accepted", "shared_folder_id", "folder_memberships", "accept_invitation", "accepted", "accepted"},
        {"folder declined", "shared_folder_id", "folder_memberships", "decline_invitation", "declined", nullptr},
    };
    std::vector<QString> memberships;
    std::vector<QString> targets;
    // Each round adds exactly one target, so back() is this case's own and targets[0] stays the
    // list that is accepted.
    for (const Case& c : cases) {
        const QString target = newId();
        if (QByteArray(c.column) == "list_id")
            ASSERT_EQ(bob.createList(target, QString::fromLatin1(c.name)).status, 200);
        else
            targets.push_back(sharedFolder(bob, c.name));
        if (QByteArray(c.column) == "list_id")
            targets.push_back(target);
        memberships.push_back(invitePending(bob, c.column, targets.back(), "editor"));
    }

    McpSession s(home.path(), flags());
    ASSERT_EQ(member(s.answer("invitations"), "invitations").arrayValue()->size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const JSONValue answer = parsed(s.call(c.tool, {{"invitation", memberships[i]}}));
        // The answer carries the invitation as it was while waiting, so id and title can still be
        // compared after a decline has removed the membership.
        EXPECT_EQ(member(member(answer, c.key), "id"), JSONValue(memberships[i])) << answer.description().toStdString();
        EXPECT_EQ(member(member(answer, c.key), "title"), JSONValue(c.name));
        // Read through Bob, who sent the invitation. A declined one is expected to come back as a
        // null value.
        const JSONValue held = onServer(bob, c.collection, memberships[i]);
        if (c.statusAfter)
            EXPECT_EQ(member(held, "status"), JSONValue(c.statusAfter)) << held.description().toStdString();
        else
            EXPECT_EQ(held, JSONValue());
    }
    // The accepted list is among Ann's lists at once.
    bool listed = false;
    const JSONValue lists = member(s.answer("lists"), "lists");
    ASSERT_TRUE(lists.arrayValue()) << s.answer("lists").description().toStdString();
    for (const JSONValue& l : *lists.arrayValue())
        listed = listed || member(l, "id") == JSONValue(targets[0]);
    EXPECT_TRUE(listed);
    // Declined invitations leave the list just as accepted ones do.
    EXPECT_TRUE(member(s.answer("invitations"), "invitations").arrayValue()->empty());
    // Accepting a second time finds nothing waiting, so it fails at the lookup and never reaches
    // the engine.
    EXPECT_TRUE(errorOf(s.call("accept_invitation", {{"invitation", memberships[0]}})).startsWith(QStringLiteral("No invitation waiting for you")));
}

// Follows one membership through its life: invited as commenter, changed to viewer, then removed,
// with the server's record read after each step. The refusals come last and rely on Bob being gone
// from the list.
TEST_F(TfMcpSharingWrites, InviteChangeTheRoleAndRemoveAMember)
{
    McpSession s(home.path(), flags());
    // The address is given together with a name, and the list by its title; the later calls use
    // the list's id, so both ways of naming it are covered.
    const JSONValue invited = member(parsed(s.call("invite", {{"list", "Errands"}, {"email", "Bob <bob@example.org>"}, {"role", "commenter"}})), "invited");
    const QString membership = member(invited, "id").stringValue().value_or(QString());
    ASSERT_FALSE(membership.isEmpty()) << invited.description().toStdString();
    EXPECT_EQ(member(onServer(ann, "list_memberships", membership), "role"), JSONValue("commenter"));
    // The address was matched to Bob's account, which shows that the name around it was stripped.
    EXPECT_EQ(member(onServer(ann, "list_memberships", membership), "user_id"), JSONValue(bob.userId));
    // Without a role this asks for an editor. It is refused because Bob is a member already, and
    // his role stays commenter until set_role below.
    EXPECT_EQ(errorOf(s.call("invite", {{"list", "Errands"}, {"email", "bob@example.org"}})), QStringLiteral("bob@example.org is already on it."));
    EXPECT_EQ(errorOf(s.call("invite", {{"list", "Errands"}, {"email", "nobody@example.org"}})),
        QStringLiteral("Nobody uses nobody@example.org for Tallyforge yet. Ask them to sign up first, or send them the invite link."));

    EXPECT_EQ(parsed(s.call("set_role", {{"list", errands}, {"user", bob.userId}, {"role", "viewer"}})),
        JSONValue::object({{"updated", JSONValue::object({{"user", bob.userId}, {"role", "viewer"}})}}));
    EXPECT_EQ(member(onServer(ann, "list_memberships", membership), "role"), JSONValue("viewer"));
    EXPECT_EQ(parsed(s.call("remove_member", {{"list", errands}, {"user", bob.userId}})), JSONValue::object({{"removed", bob.userId}}));
    // A null value: the membership itself is gone, not just marked.
    EXPECT_EQ(onServer(ann, "list_memberships", membership), JSONValue());

    struct Refusal {
        const char* tool;
        JSONValue::Object arguments;
        // The start of the error only, since several of the sentences go on with a hint or with
        // the value given.
        const char* says;
    };
    // Each row stops at a different check or at another side of the same one: neither destination
    // and both, a bad address, an unknown role, an unknown folder, a missing role, a stranger,
    // oneself. The row without a role names Bob, who is no longer a member; it still gets "role is
    // required" because the role is read before the membership.
    const std::vector<Refusal> refusals = {
        {"invite", {{"email", "bob@example.org"}}, "Give exactly one of list or folder"},
        {"invite", {{"list", "Errands"}, {"folder", "f1"}, {"email", "bob@example.org"}}, "Give exactly one of list or folder"},
        {"invite", {{"list", "Errands"}, {"email", "bob at example"}}, "email is no e-mail address"},
        {"invite", {{"list", "Errands"}, {"email", "bob@example.org"}, {"role", "boss"}}, "role is owner, admin, editor, commenter or viewer, not \"boss\""},
        {"invite", {{"folder", "f-nowhere"}, {"email", "bob@example.org"}}, "folder: no shared folder of yours has the id \"f-nowhere\""},
        {"set_role", {{"list", errands}, {"user", bob.userId}}, "role is required"},
        {"set_role", {{"list", errands}, {"user", "u-nobody"}, {"role", "viewer"}}, "user: \"u-nobody\" is no member there"},
        {"remove_member", {{"list", errands}, {"user", ann.userId}}, "user: that's you"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.says);
        const QString error = errorOf(s.call(r.tool, r.arguments));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(r.says))) << error.toStdString();
    }
}

// Each refusal is tried twice, first through the tool and then as a direct request with Ann's own
// client. The second must fail with 403, so the server does not depend on the check made by tf.
TEST_F(TfMcpSharingWrites, RightsAreCheckedByTfAndAgainByTheServer)
{
    // Bob's list, where Ann is an admin and Cleo an editor; Bob's folder,
    // where Ann is a viewer.
    SyncTestClient cleo{h, QStringLiteral("cleo@example.org")};
    const QString theirs = newId();
    ASSERT_EQ(bob.createList(theirs, QStringLiteral("Bob's chores")).status, 200);
    inviteAccepted(bob, ann, QStringLiteral("ann@example.org"), "list_id", theirs, "admin");
    // Cleo's membership id is kept because the first case tries to raise her role past tf.
    const QString cleos = inviteAccepted(bob, cleo, QStringLiteral("cleo@example.org"), "list_id", theirs, "editor");
    const QString folder = sharedFolder(bob, "Bob's team");
    inviteAccepted(bob, ann, QStringLiteral("ann@example.org"), "shared_folder_id", folder, "viewer");
    QString bobsMembership;
    // Bob's own membership came with the list he created, so its id is found by his user id among
    // the list's members.
    for (const JSONValue& m : items(bob.get(QStringLiteral("/lists/") + theirs + QStringLiteral("/children")).body, "members")) {
        if (textAt(m, "user_id") == bob.userId)
            bobsMembership = textAt(m, "id");
    }
    ASSERT_FALSE(bobsMembership.isEmpty());

    McpSession s(home.path(), flags());
    struct Right {
        const char* name;
        const char* tool;
        JSONValue::Object arguments;
        const char* says;
        // The same act as a direct request. Being a function, it runs in the loop below, so any
        // record it reads is the one the server holds then.
        std::function<HttpResult()> pastTf;
    };
    // The sentences name the role and the title of the list or folder, and are compared whole.
    // Cleo is already a member in the first case, but the right to grant "owner" is checked before
    // the invitation is sent, so that refusal comes first.
    const std::vector<Right> rights = {
        {"an admin makes no owner", "invite", {{"list", "Bob's chores"}, {"email", "cleo@example.org"}, {"role", "owner"}},
            "As an admin of \u201CBob's chores\u201D you can't make someone an owner",
            [&] {
                // The server's present record with only the role changed, so the role is what the
                // request is refused for.
                return ann.put(QStringLiteral("/list_memberships/") + cleos, with(onServer(bob, "list_memberships", cleos), {{"role", "owner"}}));
            }},
        {"an admin never manages the owner", "remove_member", {{"list", theirs}, {"user", bob.userId}},
            "As an admin of \u201CBob's chores\u201D you can't change or remove an owner",
            [&] { return ann.del(QStringLiteral("/list_memberships/") + bobsMembership, revisionOf(onServer(bob, "list_memberships", bobsMembership))); }},
        {"a viewer invites no one", "invite", {{"folder", folder}, {"email", "cleo@example.org"}},
            "As a viewer of \u201CBob's team\u201D you can't invite people",
            [&] {
                // Spells out "editor", which is the role the tool call above falls back to.
                return ann.post(QStringLiteral("/folder_memberships"),
                    JSONValue::object({{"id", newId()}, {"shared_folder_id", folder}, {"email", "cleo@example.org"}, {"role", "editor"}}));
            }},
    };
    for (const Right& r : rights) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(errorOf(s.call(r.tool, r.arguments)), QString::fromUtf8(r.says));
        const HttpResult direct = r.pastTf();
        EXPECT_EQ(direct.status, 403) << direct.raw.toStdString();
    }
    // After the refusals both roles are unchanged on the server: neither the tool nor the direct
    // request left a trace.
    EXPECT_EQ(member(onServer(bob, "list_memberships", cleos), "role"), JSONValue("editor"));
    EXPECT_EQ(member(onServer(bob, "list_memberships", bobsMembership), "role"), JSONValue("owner"));
}

} // namespace
} // namespace tf::cli::testing
