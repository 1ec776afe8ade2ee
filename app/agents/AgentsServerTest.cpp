// The agents loader against the stand-in server: what it reads, when it
// tells, and what a failed change leaves.

#include "app/agents/Agents.h"
#include "app/launch/AgentsHooks.h"
#include "app/shell/DeferredWork.h"
#include "core/agents/AgentsDirectory.h"
#include "core/net/ApiError.h"
#include "core/sync/LiveRevisions.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/AgentsFixture.h"
#include "testing/net/ReplyRewritingConnector.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tf::testing {
namespace {

class AgentsLoader : public AgentsFixture {
protected:
    void SetUp() override
    {
        serverAgent(QStringLiteral("Scout"));
        connectAsAnn(QStringLiteral("Desk Helper"));
        anns = model(ann);
        startSyncing(*anns);
    }
    static QStringList names(const app::Agents& loader)
    {
        QStringList out;
        for (const Agent& agent : loader.agents().value_or(std::vector<Agent>{})) {
            out << agent.name();
        }
        return out;
    }
};

TEST_F(AgentsLoader, AStartReadsOnceAndTellsOnce)
{
    app::Agents::start(*anns);
    const std::shared_ptr<app::Agents> loader = app::Agents::current();
    ASSERT_TRUE(loader);
    EXPECT_FALSE(loader->agents());
    EXPECT_FALSE(loader->connections());

    ASSERT_TRUE(runUntil([&] { return !told.empty(); }));
    drainEvents();
    EXPECT_EQ(told, std::vector<const app::Agents*>{loader.get()});
    EXPECT_EQ(names(*loader), QStringList{"Scout"});
    ASSERT_TRUE(loader->connections());
    EXPECT_FALSE(loader->connections()->url.isEmpty());
    const AgentsDirectory shown(loader->agents(), loader->connections());
    ASSERT_EQ(shown.apps.size(), 1u);
    EXPECT_EQ(shown.apps[0].name, QStringLiteral("Desk Helper"));
    EXPECT_EQ(shown.asAgents.size(), loader->agents()->front().signIns.size());
    EXPECT_EQ(app::DeferredWork::shared().pending(), 0);
}

// Each read fails on its own terms: the apps become unknown, the agents
// stay as last read, and the loader tells all the same.
TEST_F(AgentsLoader, FailedReadsKeepTheAgentsAndStillTell)
{
    const std::shared_ptr<app::Agents> loader = startLoaded();
    struct Case {
        const char* name;
        std::function<void()> breakIt;
    };
    const std::vector<Case> cases{
        {"offline", [&] { anns->engine().setOffline(true); }},
        {"server gone", [&] { anns->engine().setOffline(false); harness.stop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        const std::size_t before = told.size();
        blockOn(loader->reload());
        EXPECT_EQ(told.size(), before + 1);
        EXPECT_FALSE(loader->connections());
        EXPECT_EQ(names(*loader), QStringList{"Scout"});
    }
}

// The same, with a hand on the server's replies to one of the two reads.
class AgentsLoaderReplies : public AgentsLoader {
protected:
    std::shared_ptr<ReplyRewritingConnector> replies = std::make_shared<ReplyRewritingConnector>();
    void SetUp() override
    {
        socketConnector = replies;
        AgentsLoader::SetUp();
    }
};

// One read refused while the other goes through: a refused list of apps
// leaves them unknown while the agents are read afresh; refused agents
// stay as last read while the apps are read afresh. Each refused agents
// case follows one that left the apps unknown, and a new agent is made
// before each, so what was read shows.
TEST_F(AgentsLoaderReplies, OneReadFailingApartFromTheOther)
{
    // Not started: the server's news of each new agent reloads nothing,
    // only the test does.
    const auto loader = std::make_shared<app::Agents>(*anns);
    blockOn(loader->reload());
    struct Case {
        const char* name;
        const char* path;
        int status;
        bool appsRead;
        bool agentsRead;
    };
    const std::vector<Case> cases{
        {"apps unavailable", "/connections", 503, false, true},
        {"agents unavailable", "/agents", 503, true, false},
        {"apps signed out", "/connections", 401, false, true},
        {"agents signed out", "/agents", 401, true, false},
        {"apps refused", "/connections", 403, false, true},
    };
    QStringList onServer{QStringLiteral("Scout")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = names(*loader);
        onServer << QStringLiteral("Made before ") + QString::fromUtf8(c.name);
        serverAgent(onServer.back());
        replies->answer(QStringLiteral("GET"), QString::fromUtf8(c.path), ReplyRewritingConnector::refusal(c.status));
        const int rewritten = replies->rewritten();
        told.clear();

        blockOn(loader->reload());
        drainEvents();
        EXPECT_EQ(replies->rewritten(), rewritten + 1);
        EXPECT_EQ(told, std::vector<const app::Agents*>{loader.get()});
        ASSERT_EQ(loader->connections().has_value(), c.appsRead);
        if (c.appsRead) {
            const AgentsDirectory shown(loader->agents(), loader->connections());
            ASSERT_EQ(shown.apps.size(), 1u);
            EXPECT_EQ(shown.apps[0].name, QStringLiteral("Desk Helper"));
        }
        QStringList expected = c.agentsRead ? onServer : before;
        QStringList read = names(*loader);
        expected.sort();
        read.sort();
        EXPECT_EQ(read, expected);
        replies->passAll();
    }
    // The socket stayed up: with nothing refused both reads go through.
    blockOn(loader->reload());
    EXPECT_TRUE(loader->connections());
    EXPECT_EQ(names(*loader).size(), onServer.size());
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(app::DeferredWork::shared().pending(), 0);
}

TEST_F(AgentsLoader, TwoStartsLeaveOneObserverOfTheAccount)
{
    app::Agents::start(*anns);
    app::Agents::start(*anns);
    const std::shared_ptr<app::Agents> second = app::Agents::current();
    ASSERT_TRUE(runUntil([&] { return told.size() == 2; }));
    told.clear();

    emit AccountChanges::shared().tfAccountChanged();
    ASSERT_TRUE(runUntil([&] { return !told.empty(); }));
    drainEvents();
    EXPECT_EQ(told, std::vector<const app::Agents*>{second.get()});
}

TEST_F(AgentsLoader, SignOutLetsTheLoaderAndItsObserverGo)
{
    const std::weak_ptr<app::Agents> loader = startLoaded();
    told.clear();
    app::Agents::clear();
    EXPECT_FALSE(app::Agents::current());
    EXPECT_TRUE(loader.expired());
    emit AccountChanges::shared().tfAccountChanged();
    drainEvents();
    EXPECT_TRUE(told.empty());
}

// The launch starts the loader with the session and lets it go at sign-out,
// after what else the sign-out had to do.
TEST_F(AgentsLoader, TheLaunchStartsItAndSignOutClearsIt)
{
    app::AppDelegate::Setup setup;
    bool before = false;
    setup.hooks.signedOut = [&] { before = true; };
    app::installAgentsHooks(setup);
    setup.hooks.agentsStart(*anns);
    ASSERT_TRUE(app::Agents::current());
    EXPECT_EQ(app::Agents::current()->model(), anns.get());
    setup.hooks.signedOut();
    EXPECT_TRUE(before);
    EXPECT_FALSE(app::Agents::current());
}

TEST_F(AgentsLoader, ACreateStopsAtTheFirstFolderThatRefuses)
{
    annsSharedFolder(QStringLiteral("House"));
    bobsReadOnlyFolder();
    const std::shared_ptr<app::Agents> loader = startLoaded();
    told.clear();

    EXPECT_THROW(blockOn(loader->create(QStringLiteral("Pip"), {annsFolder, bobsFolder})), ApiError);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(names(*loader), QStringList{"Scout"});
    // The agent and its first folder stayed on the server.
    blockOn(loader->reload());
    const auto pip = std::find_if(loader->agents()->begin(), loader->agents()->end(),
        [](const Agent& a) { return a.name() == QLatin1String("Pip"); });
    ASSERT_NE(pip, loader->agents()->end());
    EXPECT_TRUE(AgentsDirectory::worksIn(*pip, annsFolder));
    EXPECT_FALSE(AgentsDirectory::worksIn(*pip, bobsFolder));

    // Without folders nothing is invited, and the loader reloads once.
    told.clear();
    const Agent made = blockOn(loader->create(QStringLiteral("Wren"), {}));
    EXPECT_EQ(made.name(), QStringLiteral("Wren"));
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(names(*loader).contains(QStringLiteral("Wren")));
}

TEST_F(AgentsLoader, AFailedChangeLeavesWhatWasReadAndTellsNothing)
{
    const std::shared_ptr<app::Agents> loader = startLoaded();
    const std::optional<std::vector<Agent>> agents = loader->agents();
    const std::optional<MCPConnections> connections = loader->connections();
    told.clear();

    EXPECT_THROW(blockOn(loader->rename(agents->front(), QString())), ApiError);
    anns->engine().setOffline(true);
    EXPECT_THROW(blockOn(loader->remove(agents->front())), EngineError);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(loader->agents(), agents);
    EXPECT_EQ(loader->connections(), connections);
}

} // namespace
} // namespace tf::testing
