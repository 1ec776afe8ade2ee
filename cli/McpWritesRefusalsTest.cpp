// Writing tools refused: up front, with nothing written, while this process
// has no engine of its own or its engine is offline; by the server, past
// tf's own check of a copy that had not yet heard of a lowered role, the
// engine undoing the change. And to whom a to-do may be assigned: one's own
// agents on a list of one's own, even when they are on no list (so in no
// walk), never another person's.

#include "cli/AccountSession.h"
#include "cli/McpCalls.h"
#include "cli/Profile.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "testing/cli/HoldingProxy.h"
#include "testing/cli/WritesFixture.h"

namespace tf::cli::testing {
namespace {

using namespace server::testing;

using TfMcpWriteRefusals = WritesFixture;

// What tf's copy holds and owes, to see that nothing was written.
struct CopyState {
    std::size_t tasks = 0;
    std::size_t comments = 0;
    // Catches what the counts miss: a renamed to-do leaves both numbers as they were, but its
    // change would be waiting to be sent.
    bool pending = false;
    friend bool operator==(const CopyState&, const CopyState&) = default;
};

CopyState stateOf(const Store& store)
{
    return {store.fetchAll<TaskRecord>().size(), store.fetchAll<CommentRecord>().size(), store.hasPending()};
}

// The ids and revisions of a list's rows of one kind, as the server holds them.
JSONValue revisionsOn(SyncTestClient& as, const char* collection, const QString& listId)
{
    // Asks for /tasks/revisions or /comments/revisions, narrowed to one list by list_id. Two of
    // these answers compare equal as long as no row was added, removed or given a new revision.
    const HttpResult r = as.get(QLatin1Char('/') + QString::fromLatin1(collection) + QStringLiteral("/revisions"),
        QUrlQuery({{QStringLiteral("list_id"), listId}}));
    EXPECT_EQ(r.status, 200) << r.raw.toStdString();
    return at(r.body, "revisions");
}

// The tools are called in this process through McpCalls, because the test needs the session
// itself: to see whether it owns the engine, to set it offline and to look into its store.
TEST_F(TfMcpWriteRefusals, WithoutAnEngineOfItsOwnOrOfflineNothingIsWritten)
{
    const std::optional<Profile> profile = Profile::pick(home.path(), QUrl(h.base()), std::nullopt);
    ASSERT_TRUE(profile);
    struct Call {
        const char* tool;
        JSONValue::Object arguments;
    };
    // Adding, changing and deleting a to-do, commenting and making a list: each call is complete
    // in itself, so the refusal must come from the state of the engine.
    const std::vector<Call> calls = {
        {"add_task", {{"list", "Errands"}, {"titles", JSONValue::array({"Water plants", "Feed cat"})}}},
        {"update_task", {{"task", "Buy milk"}, {"title", "Buy oat milk"}}},
        {"delete_task", {{"task", "Post letter"}}},
        {"comment", {{"task", "Buy milk"}, {"text", "Two litres"}}},
        {"create_list", {{"title", "Garden"}}},
    };
    struct Way {
        const char* name;
        bool secondProcess;
        const char* says;
    };
    const std::vector<Way> ways = {
        {"another process holds the profile", true, "Another tf process is syncing this sign-in: this one changes nothing"},
        {"the engine is offline", false, "tf is offline: nothing was changed"},
    };
    const JSONValue tasksBefore = revisionsOn(ann, "tasks", errands);
    const JSONValue commentsBefore = revisionsOn(ann, "comments", errands);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Declared inside the loop so that the other process ends with its round. It has to let go
        // of the profile before the next round, where this process must own the engine.
        std::optional<McpSession> holder;
        if (way.secondProcess) {
            holder.emplace(home.path(), flags());
            // An answered call shows that the other process is up and has the profile before the
            // session below is made; without the wait this process might get it first.
            ASSERT_TRUE(holder->answer("lists").isObject());
        }
        AccountSession session(*profile);
        ASSERT_EQ(session.ownsEngine(), !way.secondProcess);
        blockOn(session.start());
        // Set after start(), so the engine exists and has started normally; without an engine of
        // its own the session has none to set offline.
        if (!way.secondProcess)
            session.engine()->setOffline(true);
        McpCalls tools(&session);
        // Taken after start(), so that whatever starting brings into the copy is not mistaken for
        // something a tool wrote.
        const CopyState before = stateOf(session.store());
        for (const Call& c : calls) {
            SCOPED_TRACE(c.tool);
            const JSONValue result = blockOn(tools.call(QString::fromLatin1(c.tool), c.arguments, QStringLiteral("2025-06-18")));
            EXPECT_EQ(errorOf(result), QString::fromLatin1(way.says)) << result.description().toStdString();
        }
        EXPECT_EQ(stateOf(session.store()), before);
        blockOn(session.stop());
    }
    EXPECT_EQ(revisionsOn(ann, "tasks", errands), tasksBefore);
    EXPECT_EQ(revisionsOn(ann, "comments", errands), commentsBefore);
}

// tf talks to the server through a relay that can hold back live messages, while Bob's client goes
// round it. That keeps tf's copy behind for as long as the three calls need.
TEST_F(TfMcpWriteRefusals, TheServerRefusesWhatAStaleCopyAllowedAndTheChangeIsUndone)
{
    // Bob's list, Ann an editor of it.
    const BobsList bobs = bobsListWithAnn(QStringLiteral("Bob's chores"), QStringLiteral("Sweep"), "editor");
    // A failed assertion inside the helper does not end this test, so it is stopped here before
    // the ids are used.
    ASSERT_FALSE(HasFailure());
    const QString& chores = bobs.list;
    const QString& sweep = bobs.task;
    const QString& membership = bobs.membership;

    HoldingProxy relay(h.server().port());
    const QStringList relayed{QStringLiteral("--server"), relay.base()};
    ASSERT_EQ(loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), QStringLiteral("me"), relayed).exitCode, 0);
    McpSession s(home.path(), relayed);
    ASSERT_EQ(member(s.answer("list", {{"list", "Bob's chores"}}), "id"), JSONValue(chores));
    // tf must have joined its live channel before Bob changes the role; otherwise there might be
    // no message for the relay to hold.
    ASSERT_TRUE(spinUntil([&] { return relay.passedWith({"phx_reply", "user:", "\"ok\""}); })) << "tf listens";

    // Bob makes her a viewer; tf does not hear of it before her calls.
    relay.holdLive();
    const HttpResult lowered = bob.put(QStringLiteral("/list_memberships/") + membership,
        with(onServer(bob, "list_memberships", membership), {{"role", "viewer"}}));
    ASSERT_EQ(lowered.status, 200) << lowered.raw.toStdString();
    // Waits until the relay holds the message about this membership, which shows that the news was
    // sent and has not come through to tf.
    ASSERT_TRUE(spinUntil([&] { return relay.holdsLiveWith(membership.toUtf8()); }));

    struct Call {
        const char* tool;
        JSONValue::Object arguments;
    };
    // Each call is undone in its own way: the added to-do must go, the old title must return, the
    // deleted to-do must come back.
    const std::vector<Call> calls = {
        {"add_task", {{"list", "Bob's chores"}, {"title", "Mop"}}},
        {"update_task", {{"task", sweep}, {"title", "Sweep well"}}},
        {"delete_task", {{"task", sweep}}},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.tool);
        const QString error = errorOf(s.call(c.tool, c.arguments));
        // This beginning shows that the request was sent; a refusal by tf itself would begin "As a
        // viewer".
        EXPECT_TRUE(error.startsWith(QStringLiteral("The server refused it (HTTP 403): "))) << error.toStdString();
        // Undone in tf's copy as on the server.
        const JSONValue listed = s.answer("tasks", {{"list", "Bob's chores"}});
        ASSERT_TRUE(member(listed, "tasks").arrayValue()) << listed.description().toStdString();
        // Exactly one to-do tells the cases apart: a kept "Mop" would make two, a kept deletion
        // none. A kept rename shows in the title checked next.
        ASSERT_EQ(member(listed, "tasks").arrayValue()->size(), 1u) << listed.description().toStdString();
        EXPECT_EQ(member(member(listed, "tasks").arrayValue()->front(), "title"), JSONValue("Sweep"));
    }
    EXPECT_EQ(member(onServer(bob, "tasks", sweep), "title"), JSONValue("Sweep"));
    const JSONValue onChores = revisionsOn(bob, "tasks", chores);
    ASSERT_TRUE(onChores.arrayValue()) << onChores.description().toStdString();
    EXPECT_EQ(onChores.arrayValue()->size(), 1u) << onChores.description().toStdString();

    // Once tf hears of the role it refuses by itself.
    relay.releaseLive();
    // The released message arrives in its own time, so the call is repeated until tf's own refusal
    // comes. The tries before that are still refused by the server and add nothing.
    ASSERT_TRUE(spinUntil([&] {
        return errorOf(s.call("add_task", {{"list", "Bob's chores"}, {"title", "Mop"}})).startsWith(QStringLiteral("As a viewer"));
    }, 30000));
}

TEST_F(TfMcpWriteRefusals, OnesOwnAgentIsAChoiceOnAListOfOnesOwnAndAnothersIsNot)
{
    const MadeAgent scout = makeAgent(h, ann, JSONValue::object({{"name", "Scout"}}));
    const MadeAgent rover = makeAgent(h, bob, JSONValue::object({{"name", "Rover"}}));
    // An empty refusal means the call must succeed; an empty expected then means that no one is
    // assigned.
    struct Case {
        QString assignee;
        QString expected;
        QString refusal;
    };
    // The sentence repeats what was typed, so another person's agent is answered the same way by
    // name and by id, as if it did not exist.
    const auto noOneCalled = [](const QString& name) {
        return QStringLiteral("assignee: no member of this to-do's list is called \"%1\"").arg(name);
    };
    // The order matters: "none" clears the assignee that the first two cases set, so the refused
    // cases start from a to-do without one and can check that it stays so.
    const std::vector<Case> cases = {
        {QStringLiteral("Scout"), scout.id, {}},
        {scout.id, scout.id, {}},
        {QStringLiteral("none"), QString(), {}},
        {QStringLiteral("Rover"), QString(), noOneCalled(QStringLiteral("Rover"))},
        {rover.id, QString(), noOneCalled(rover.id)},
    };
    McpSession s(home.path(), flags());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignee.toStdString());
        const JSONValue result = s.call("update_task", {{"task", first}, {"assignee", c.assignee}});
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(errorOf(result), c.refusal);
            EXPECT_EQ(member(taskOnServer(first), "assignee_id"), JSONValue());
            continue;
        }
        ASSERT_EQ(errorOf(result), QString());
        // An empty id has to become null here, since JSONValue of an empty string would be a
        // string and not equal the cleared field.
        const JSONValue expected = c.expected.isEmpty() ? JSONValue() : JSONValue(c.expected);
        EXPECT_EQ(member(taskOnServer(first), "assignee_id"), expected) << taskOnServer(first).description().toStdString();
    }
}

} // namespace
} // namespace tf::cli::testing
