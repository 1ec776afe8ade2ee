// The list and folder tools of tf mcp against the in-process server: a
// person's own list, an agent's list made for its owner and for someone it
// works with (who is invited), renaming, moving into and out of folders,
// deleting, and the refusals that write nothing.

#include "testing/cli/WritesFixture.h"

namespace tf::cli::testing {
namespace {

using namespace server::testing;

using TfMcpListWrites = WritesFixture;

// An answer without a string id under key gives an empty QString, so a refused call shows up as
// isEmpty() in the assertions below.
QString idIn(const JSONValue& answer, const char* key)
{
    return member(member(answer, key), "id").stringValue().value_or(QString());
}

// Bob's membership of the list as the server holds it; null without one.
JSONValue membershipOf(SyncTestClient& as, const QString& listId, const QString& userId)
{
    // The rows are fetched as the user passed in, so the tests choose whose view of the list they
    // look at; the first row with the wanted user_id is taken.
    for (const JSONValue& m : items(as.get(QStringLiteral("/lists/") + listId + QStringLiteral("/children")).body, "members")) {
        if (textAt(m, "user_id") == userId)
            return m;
    }
    return JSONValue();
}

// One list goes through its life in order: created, renamed, filed in folders, refused changes,
// deleted. The steps lean on each other: the rename sets the title "Food", by which the refusals
// and the delete then find the list.
TEST_F(TfMcpListWrites, APersonsListsAndFolders)
{
    McpSession s(home.path(), flags());
    const JSONValue created = s.answer("create_list", {{"title", "Groceries"}});
    const QString list = idIn(created, "created");
    // gtest evaluates the streamed message when the assertion fails, so the second create_list
    // runs just then, to print a raw result. A passing run makes no list "x".
    ASSERT_FALSE(list.isEmpty()) << s.call("create_list", {{"title", "x"}}).description().toStdString();
    EXPECT_EQ(member(member(created, "created"), "my_role"), JSONValue("owner"));
    EXPECT_EQ(member(onServer(ann, "lists", list), "title"), JSONValue("Groceries"));

    EXPECT_EQ(member(member(s.answer("update_list", {{"list", "Groceries"}, {"title", "Food"}}), "updated"), "title"), JSONValue("Food"));
    EXPECT_EQ(member(onServer(ann, "lists", list), "title"), JSONValue("Food"));

    // A private folder only files it in one's own sidebar; a shared one
    // takes it in, and "none" takes it out again.
    const QString own = idIn(s.answer("create_folder", {{"title", "Home"}}), "created");
    ASSERT_FALSE(own.isEmpty());
    // For the private folder it is tf's answer that is checked; for the shared one below it is
    // shared_folder_id on the list's server row.
    EXPECT_EQ(member(member(member(s.answer("update_list", {{"list", list}, {"folder", own}}), "updated"), "folder"), "id"), JSONValue(own));
    const JSONValue team = s.answer("create_folder", {{"title", "Team"}, {"shared", true}});
    const QString shared = idIn(team, "created");
    EXPECT_EQ(member(member(team, "created"), "shared"), JSONValue(true));
    ASSERT_EQ(errorOf(s.call("update_list", {{"list", list}, {"folder", shared}})), QString());
    EXPECT_EQ(member(onServer(ann, "lists", list), "shared_folder_id"), JSONValue(shared));
    ASSERT_EQ(errorOf(s.call("update_list", {{"list", list}, {"folder", "none"}})), QString());
    // A default JSONValue is null: after "none" the list's row must no longer name the shared
    // folder.
    EXPECT_EQ(member(onServer(ann, "lists", list), "shared_folder_id"), JSONValue());

    // The text in says is matched as the beginning of the error, so a sentence that goes on with
    // names or ids can be cut short in the table.
    struct Refusal {
        const char* tool;
        JSONValue::Object arguments;
        const char* says;
    };
    const std::vector<Refusal> refusals = {
        {"create_list", {{"title", " "}}, "title is empty"},
        {"create_list", {{"title", "Mine"}, {"for", "Bob"}}, "for is for agents"},
        {"update_list", {{"list", "Food"}}, "Give title, folder or both"},
        {"update_list", {{"list", "Food"}, {"folder", "f-nowhere"}}, "folder: no folder of yours has the id \"f-nowhere\""},
        {"update_list", {{"list", "Inbox"}, {"title", "Box"}}, "The Inbox is neither renamed nor moved"},
        {"delete_list", {{"list", "Inbox"}}, "The Inbox can't be deleted"},
        {"delete_list", {{"list", "Nowhere"}}, "No list has the id or title"},
        {"create_folder", {{"title", "x"}, {"shared", "yes"}}, "shared is true or false"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.says);
        const QString error = errorOf(s.call(r.tool, r.arguments));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(r.says))) << error.toStdString();
    }
    // Several refused calls named this very list, among them a move to an unknown folder, so its
    // title is read back from the server.
    EXPECT_EQ(member(onServer(ann, "lists", list), "title"), JSONValue("Food"));

    // Too long a name: the client's limit sentence, nothing sent.
    const QString tooLong(256, QLatin1Char('n'));
    // The title has 256 characters, one more than the 255 allowed. Comparing the end of the
    // sentence leaves each tool free to begin it differently.
    for (const char* tool : {"create_list", "update_list"}) {
        SCOPED_TRACE(tool);
        const QString error = errorOf(s.call(tool, {{"list", list}, {"title", tooLong}}));
        EXPECT_TRUE(error.endsWith(QStringLiteral("(at most 255)."))) << error.toStdString();
    }
    EXPECT_EQ(member(onServer(ann, "lists", list), "title"), JSONValue("Food"));

    EXPECT_EQ(s.answer("delete_list", {{"list", "Food"}}), JSONValue::object({{"deleted", list}}));
    // The row must be gone from the server as well, which onServer shows as null.
    EXPECT_EQ(onServer(ann, "lists", list), JSONValue());
}

// The agent signs in from a home directory of its own, apart from Ann's. Bob and the agent are
// both put on the errands list first: that shared list is what makes Bob someone the agent works
// with.
TEST_F(TfMcpListWrites, AnAgentMakesListsForItsOwnerAndForSomeoneItWorksWith)
{
    MadeAgent scout = makeAgent(h, ann, JSONValue::object({{"name", "Scout"}}));
    inviteAccepted(ann, bob, QStringLiteral("bob@example.org"), "list_id", errands, "editor");
    addAgentToList(ann, scout.id, errands);
    QTemporaryDir agentHome;
    ASSERT_EQ(loginAndDecide(h, agentHome.path(), QStringLiteral("ann@example.org"), scout.id, {QStringLiteral("--agent"), scout.id}).exitCode, 0);
    McpSession s(agentHome.path(), flags() + QStringList{QStringLiteral("--agent"), scout.id});

    const JSONValue forOwner = s.answer("create_list", {{"title", "Packing"}});
    const QString packing = idIn(forOwner, "created");
    ASSERT_FALSE(packing.isEmpty()) << s.call("create_list", {{"title", "Packing 2"}}).description().toStdString();
    // The agent made the list, yet Ann is its owner and the agent is an editor of it.
    EXPECT_EQ(member(member(member(forOwner, "created"), "owner"), "id"), JSONValue(ann.userId));
    EXPECT_EQ(member(member(forOwner, "created"), "my_role"), JSONValue("editor"));
    // Ann's own membership must already be accepted, with no invitation left for her to answer;
    // compare Bob's below.
    EXPECT_EQ(textAt(membershipOf(ann, packing, ann.userId), "status"), QStringLiteral("accepted"));

    const JSONValue forBob = s.answer("create_list", {{"title", "Bob's trip"}, {"for", bob.userId}});
    const QString trip = idIn(forBob, "created");
    ASSERT_FALSE(trip.isEmpty()) << s.call("create_list", {{"title", "Bob's trip"}, {"for", bob.userId}}).description().toStdString();
    const JSONValue bobs = membershipOf(bob, trip, bob.userId);
    // Bob is the owner from the start, but his membership stays pending: a list made for someone
    // other than the agent's owner reaches that person as an invitation.
    EXPECT_EQ(textAt(bobs, "role"), QStringLiteral("owner"));
    EXPECT_EQ(textAt(bobs, "status"), QStringLiteral("pending"));

    EXPECT_TRUE(errorOf(s.call("create_list", {{"title", "x"}, {"for", "Nobody"}})).startsWith(QStringLiteral("for: no one you work with is called \"Nobody\"")));
}

// The role is tested at two places: first tf refuses with its own sentence, then the same changes
// go straight to the server with Ann's client.
TEST_F(TfMcpListWrites, AViewerIsRefusedByTfAndByTheServer)
{
    const QString theirs = newId();
    ASSERT_EQ(bob.createList(theirs, QStringLiteral("Bob's chores")).status, 200);
    inviteAccepted(bob, ann, QStringLiteral("ann@example.org"), "list_id", theirs, "viewer");

    McpSession s(home.path(), flags());
    EXPECT_EQ(errorOf(s.call("delete_list", {{"list", "Bob's chores"}})),
        QStringLiteral("As a viewer of \u201CBob's chores\u201D you can't delete it"));
    EXPECT_EQ(errorOf(s.call("update_list", {{"list", "Bob's chores"}, {"title", "Mine now"}})),
        QStringLiteral("As a viewer of \u201CBob's chores\u201D you can't rename it"));
    EXPECT_EQ(member(onServer(bob, "lists", theirs), "title"), JSONValue("Bob's chores"));
    // The same requests sent past tf.
    const JSONValue list = onServer(bob, "lists", theirs);
    // The list is read afresh as Bob, so both requests carry its current row or revision and the
    // 403 comes from Ann's role.
    EXPECT_EQ(ann.del(QStringLiteral("/lists/") + theirs, revisionOf(list)).status, 403);
    EXPECT_EQ(ann.put(QStringLiteral("/lists/") + theirs, with(list, {{"title", "Mine now"}})).status, 403);
}

} // namespace
} // namespace tf::cli::testing
