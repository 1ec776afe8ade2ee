// The agent, connection and account-feature requests against the stand-in
// server in this process, over real loopback HTTP.

#include "core/agents/AccountFeatures.h"
#include "core/agents/AgentRequests.h"
#include "core/agents/AgentsDirectory.h"
#include "core/net/ApiError.h"
#include "core/net/DiagnosticLog.h"
#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/server/SyncTestClient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace tf {
namespace {

namespace st = server::testing;

// Runs the requests through a real SyncEngine and HTTPTransport against the harness's server, then
// checks what happened by asking the server again or by looking in the local store. The members
// build on each other in the order they are declared: the harness first, then ann, whose token and
// user id the engine uses, then the directory that holds the store's database. Changes made
// through ann go straight to the server, so the engine learns of them at its next sync.
class AgentsServer : public ::testing::Test {
protected:
    st::Harness harness;
    st::SyncTestClient ann{harness, QStringLiteral("ann@example.org")};
    // Declared ahead of the store because members are destroyed in reverse: the fixture lets go of
    // the engine and the store before the directory is deleted.
    QTemporaryDir home;
    std::shared_ptr<Store> store = std::make_shared<Store>(home.filePath(QStringLiteral("store.sqlite")));
    std::shared_ptr<SyncEngine> engine = SyncEngine::create(
        store, std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(ann.token)), ann.userId,
        Clock::system());
    // Must stay above the subscription, whose callback appends to it; the subscription is then
    // destroyed first and cannot write into a dead list.
    QStringList logged;
    Subscription logging = engine->addLogger([this](const QString& line) { logged.append(line); });

    // Each test starts with one full round, so the store already knows the account before any
    // request is made.
    void SetUp() override { blockOn(engine->sync(true)); }

    // Fetches the list anew on each call, so it shows the server's state and not the store's. An
    // unknown id gives nullopt.
    std::optional<Agent> listed(const QString& id)
    {
        for (const Agent& agent : blockOn(agents::agents(*engine))) {
            if (agent.id() == id)
                return agent;
        }
        return std::nullopt;
    }

    // What the device keeps of the account, as bytes: the database and its log.
    QByteArray storedBytes() const
    {
        QByteArray all;
        // Takes in all files at the top of the directory, including any the database keeps beside
        // its main one. A file that cannot be opened adds nothing.
        for (const QString& name : QDir(home.path()).entryList(QDir::Files)) {
            QFile file(home.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    bool tokenWorks(const QString& token, const QString& userID)
    {
        // A second client presents the token as the given user. A status other than 200 counts as
        // not working, whatever its cause.
        st::SyncTestClient as(harness, token.toUtf8(), userID);
        return as.get(QStringLiteral("/root")).status == 200;
    }
};

// Follows one agent through creation, three edits, a second token, signing out and deletion. The
// steps share the agent in made, so their order matters.
TEST_F(AgentsServer, AnAgentsLifeFromCreationToDeletion)
{
    const CreatedAgent made = blockOn(agents::createAgent(*engine, QStringLiteral("Scout"), Agent::Assistant::claude));
    EXPECT_EQ(made.agent.name(), QStringLiteral("Scout"));
    EXPECT_EQ(made.agent.assistant, Agent::Assistant::claude);
    EXPECT_EQ(made.agent.user.ownerID, ann.userId);
    EXPECT_TRUE(QUrl(made.url).isValid());
    EXPECT_FALSE(made.url.isEmpty());
    ASSERT_FALSE(made.token.isEmpty());
    EXPECT_TRUE(tokenWorks(made.token, made.agent.id()));

    // made.agent is passed by value and keeps the revision from its creation, which is what the
    // rename sends and what the later revision check compares against.
    blockOn(agents::renameAgent(*engine, made.agent, QStringLiteral("Scout Two")));
    blockOn(agents::setAgentColor(*engine, made.agent.id(), AgentColor::coral));
    blockOn(agents::setAgentPickup(*engine, made.agent.id(), Agent::PickupFrom::anyone));
    const std::optional<Agent> changed = listed(made.agent.id());
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->name(), QStringLiteral("Scout Two"));
    EXPECT_EQ(changed->color(), AgentColor::coral);
    EXPECT_EQ(changed->pickupFrom, Agent::PickupFrom::anyone);
    EXPECT_GT(changed->user.revision, made.agent.user.revision);

    const AgentToken second = blockOn(agents::agentToken(*engine, made.agent.id()));
    ASSERT_FALSE(second.token.isEmpty());
    // Asking for a token gives a different one from the token handed out at creation.
    EXPECT_NE(second.token, made.token);
    EXPECT_EQ(second.profile, QStringLiteral("agent:") + made.agent.id());
    EXPECT_TRUE(tokenWorks(second.token, made.agent.id()));
    EXPECT_FALSE(blockOn(agents::newAgentURL(*engine, made.agent.id())).isEmpty());

    // Tokens live in memory only: not in the database, not in the engine's or the diagnostic log.
    blockOn(engine->sync(true));
    const QByteArray stored = storedBytes();
    // With no bytes read, the searches below would pass without having checked anything.
    ASSERT_FALSE(stored.isEmpty());
    for (const QString& token : {made.token, second.token}) {
        EXPECT_FALSE(stored.contains(token.toUtf8()));
        EXPECT_FALSE(logged.join(u'\n').contains(token));
        for (const DiagnosticReport::Problem& problem : DiagnosticLog::shared().entries())
            EXPECT_FALSE(problem.message.contains(token));
    }

    // A sign-in signed out stops working; deleting ends the agent.
    const std::vector<Agent::SignIn> signIns = listed(made.agent.id())->signIns;
    // Guards the loop below, which would do nothing on an empty list.
    ASSERT_FALSE(signIns.empty());
    // All sign-ins are ended, so both tokens must fail afterwards without the test having to match
    // a token to its sign-in.
    for (const Agent::SignIn& signIn : signIns)
        blockOn(agents::signOutAgent(*engine, made.agent.id(), signIn.id));
    EXPECT_TRUE(listed(made.agent.id())->signIns.empty());
    EXPECT_FALSE(tokenWorks(made.token, made.agent.id()));
    EXPECT_FALSE(tokenWorks(second.token, made.agent.id()));

    blockOn(agents::deleteAgent(*engine, made.agent.id()));
    EXPECT_FALSE(listed(made.agent.id()));
    // The agent is already gone, so the server refuses the second deletion and the refusal arrives
    // as an ApiError.
    EXPECT_THROW(blockOn(agents::deleteAgent(*engine, made.agent.id())), ApiError);
}

TEST_F(AgentsServer, ConnectedAppsLosePermissionsAndGo)
{
    const CreatedAgent made = blockOn(agents::createAgent(*engine, QStringLiteral("Pip"), std::nullopt));
    const MCPConnections before = blockOn(agents::mcpConnections(*engine));
    EXPECT_FALSE(before.url.isEmpty());
    // Narrows the connections to those acting as the new agent, so other apps in the reply would
    // not disturb the counts.
    const auto actingAsPip = [&](const MCPConnections& connections) {
        std::vector<MCPConnections::App> out;
        std::copy_if(connections.apps.begin(), connections.apps.end(), std::back_inserter(out),
                     [&](const MCPConnections::App& app) { return app.actorID == made.agent.id(); });
        return out;
    };
    // Creating the agent is enough to give it one connected app; nothing else has connected in
    // this test.
    ASSERT_EQ(actingAsPip(before).size(), 1u);
    const MCPConnections::App app = actingAsPip(before)[0];
    EXPECT_EQ(app.mode, MCPConnections::App::Mode::agent);
    EXPECT_TRUE(app.canWrite());
    EXPECT_TRUE(app.canShare());

    blockOn(agents::removeMCPPermission(*engine, MCPConnections::Permission::write, app.id));
    const std::vector<MCPConnections::App> after = actingAsPip(blockOn(agents::mcpConnections(*engine)));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FALSE(after[0].canWrite());
    // Once write is gone, sharing is the one permission left to take away.
    EXPECT_EQ(after[0].removable, std::vector<MCPConnections::Permission>{MCPConnections::Permission::sharing});

    blockOn(agents::disconnectMCP(*engine, app.id));
    EXPECT_TRUE(actingAsPip(blockOn(agents::mcpConnections(*engine))).empty());
    // Disconnecting the app also ends the token that came with the agent's creation.
    EXPECT_FALSE(tokenWorks(made.token, made.agent.id()));
}

TEST_F(AgentsServer, AnInvitedAgentArrivesWithTheNextWalkAndLeavesOnceOnline)
{
    const QString folder = st::newId(), list = st::newId();
    // The folder and the list are made behind the engine's back, so the sync below is what brings
    // them into the store.
    ASSERT_EQ(ann.post(QStringLiteral("/shared_folders"),
                       JSONValue::object({{"id", folder}, {"revision", 0}, {"title", "House"},
                                          {"membership_id", st::newId()}, {"sidebar_position", "a7"}}))
                  .status,
              200);
    ASSERT_EQ(ann.createList(list, QStringLiteral("Groceries")).status, 200);
    blockOn(engine->sync(true));
    // No walk is owed at this point, which makes the later walkOwed() check proof that the
    // invitations caused it.
    ASSERT_FALSE(engine->walkOwed());
    EXPECT_EQ(store->foldersForAgents(ann.userId),
              (std::vector<std::pair<QString, QString>>{{folder, QStringLiteral("House")}}));

    const Agent agent = blockOn(agents::createAgent(*engine, QStringLiteral("Scout"), std::nullopt)).agent;
    blockOn(agents::inviteAgentToFolder(*engine, agent.id(), folder, QStringLiteral("editor")));
    blockOn(agents::inviteAgentToList(*engine, agent.id(), list, QStringLiteral("editor")));
    EXPECT_TRUE(engine->walkOwed());
    // A round that is not asked to walk walks because the invitations owe it.
    blockOn(engine->sync(false));
    // The membership is in the store after the round although no code here wrote it: it came with
    // the walk.
    EXPECT_TRUE(store->folderMembershipID(agent.id(), folder));
    bool onList = false;
    for (const MembershipRecord& m : store->fetchAll<MembershipRecord>())
        onList = onList || (m.userID == agent.id() && m.listID == list);
    EXPECT_TRUE(onList);
    std::optional<Agent> seen = listed(agent.id());
    ASSERT_TRUE(seen);
    // The server's own list of agents must agree with the store about the folder.
    EXPECT_TRUE(AgentsDirectory::worksIn(*seen, folder));

    // Offline the removal is local and queued; online it reaches the server.
    engine->setOffline(true);
    blockOn(agents::removeAgent(*engine, agent.id(), folder));
    EXPECT_FALSE(store->folderMembershipID(agent.id(), folder));
    EXPECT_TRUE(store->hasPending());
    engine->setOffline(false);
    seen = listed(agent.id());
    // Being online again is not enough: the removal is still queued, and a list request does not
    // send it, so the server still shows the agent in the folder.
    EXPECT_TRUE(AgentsDirectory::worksIn(*seen, folder));
    // This round sends the queued removal; after it the queue is empty and server and store agree.
    blockOn(engine->sync(false));
    EXPECT_FALSE(store->hasPending());
    seen = listed(agent.id());
    EXPECT_FALSE(AgentsDirectory::worksIn(*seen, folder));
    EXPECT_FALSE(store->folderMembershipID(agent.id(), folder));
}

TEST_F(AgentsServer, DuplicateCalendarAndImportReachTheStore)
{
    const QString list = st::newId();
    ASSERT_EQ(ann.createList(list, QStringLiteral("Trip")).status, 200);
    ASSERT_EQ(ann.createTask(st::newId(), list, QStringLiteral("Tickets")).status, 200);
    blockOn(engine->sync(true));

    // The copy can be fetched from the store as soon as the call returns, with no sync here.
    // Without a title, "Trip" becomes "Trip (copy)"; a given title is used as it is.
    const QString copy = blockOn(agents::duplicateList(*engine, list));
    const std::optional<ListRecord> copied = store->fetch<ListRecord>(copy);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->title, QStringLiteral("Trip (copy)"));
    const QString named = blockOn(agents::duplicateList(*engine, list, QStringLiteral("Trip 2")));
    EXPECT_EQ(store->fetch<ListRecord>(named)->title, QStringLiteral("Trip 2"));

    const QUrl feed = blockOn(agents::calendarFeedURL(*engine));
    EXPECT_TRUE(feed.path().endsWith(QLatin1String(".ics"))) << feed.toString().toStdString();
    EXPECT_EQ(harness.request(QStringLiteral("GET"), feed.path()).status, 200);
    blockOn(agents::turnOffCalendarFeed(*engine));
    // The path that answered 200 a moment ago must stop doing so once the feed is turned off.
    EXPECT_NE(harness.request(QStringLiteral("GET"), feed.path()).status, 200);
    EXPECT_EQ(blockOn(agents::mailInURL(*engine)).scheme(), QStringLiteral("mailto"));

    const JSONValue lists = JSONValue::array({JSONValue::object(
        {{"title", "Imported"},
         {"tasks", JSONValue::array({JSONValue::object({{"title", "One"}, {"completed", false}, {"starred", true}}),
                                     JSONValue::object({{"title", "Two"}, {"completed", true}, {"starred", false}})})}})});
    // One list and two tasks are counted; the completed task counts like the open one.
    EXPECT_EQ(blockOn(agents::importFrom(*engine, QStringLiteral("generic"), {}, lists)), (ImportCounts{1, 2}));
    const std::vector<ListRecord> all = store->fetchAll<ListRecord>();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const ListRecord& l) { return l.title == QLatin1String("Imported"); }));

    try {
        blockOn(agents::importFrom(*engine, QStringLiteral("todoist"), {{QStringLiteral("a.csv"), QStringLiteral("x")}}));
        // Reached when nothing was thrown, in which case the catch below would be skipped and the
        // test would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.status(), 422);
        EXPECT_EQ(e.code(), QStringLiteral("unsupported_source"));
    }
}

} // namespace
} // namespace tf
