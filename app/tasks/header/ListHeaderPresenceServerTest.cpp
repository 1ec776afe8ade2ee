#include "app/tasks/list/TaskListViewController.h"

#include "app/views/controls/GlassButton.h"
#include "core/net/ListPresence.h"
#include "core/net/QtWebSocketConnector.h"
#include "core/net/SocketTransport.h"
#include "core/net/SyncCoordinator.h"
#include "core/net/WebSocketConnector.h"
#include "testing/app/PresenceRowReading.h"
#include "testing/app/ServerWindowsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace tf::testing {
namespace {

// The program's own web sockets, counted as they are asked for.
class CountingConnector final : public WebSocketConnector {
public:
    int attempts = 0;
    QCoro::Task<std::shared_ptr<WebSocketConnection>> connect(QUrl url) override
    {
        ++attempts;
        return real_->connect(std::move(url));
    }

private:
    std::shared_ptr<WebSocketConnector> real_ = defaultWebSocketConnector();
};

// Ann's list header against the stand-in server on 127.0.0.1 in development
// mode: the people of her list look at it through its channel from sockets
// of their own, active or idle, or stay away.
class ListHeaderPresenceServer : public ServerWindowsFixture {
protected:
    st::SyncTestClient cy{harness, QStringLiteral("cy@example.org")};
    st::SyncTestClient dee{harness, QStringLiteral("dee@example.org")};
    st::SyncTestClient eve{harness, QStringLiteral("eve@example.org")};

    // Someone's own connection, telling the server which list they look at.
    struct Looking {
        std::shared_ptr<SocketTransport> socket;
        std::shared_ptr<ListPresence> presence;
        ~Looking()
        {
            if (socket) {
                socket->disconnect();
            }
        }
    };
    std::unique_ptr<Looking> look(const st::SyncTestClient& who, const QString& list, bool idle)
    {
        auto looking = std::make_unique<Looking>();
        looking->socket = SocketTransport::create(QUrl(harness.base()), QString::fromUtf8(who.token), who.userId,
            std::make_shared<QtWebSocketConnector>(), clock);
        looking->presence = ListPresence::create(looking->socket, who.userId, [](std::vector<ListPresence::Person>) {});
        blockOn(looking->presence->open(list, std::nullopt));
        if (idle) {
            blockOn(looking->presence->setIdle(true));
        }
        return looking;
    }
    void name(st::SyncTestClient& client, const QString& name)
    {
        const JSONValue user = st::at(client.get(QStringLiteral("/user")).body, "object");
        ok(client.put(QStringLiteral("/users/") + client.userId, st::with(user, {{"name", name}})));
    }
    app::PresenceRow& row() const { return *listPane->people(); }
};

TEST_F(ListHeaderPresenceServer, PeopleLookingShowFirstWithTheirRingsAndAtMostThreeAvatars)
{
    name(bob, QStringLiteral("Bob"));
    name(cy, QStringLiteral("Cy"));
    name(dee, QStringLiteral("Dee"));
    name(eve, QStringLiteral("Eve"));
    const QString list = st::newId();
    ok(ann.createList(list, QStringLiteral("Home")));
    shareList(ann, list, bob, bobMail);
    shareList(ann, list, cy, QStringLiteral("cy@example.org"));
    shareList(ann, list, dee, QStringLiteral("dee@example.org"));
    shareList(ann, list, eve, QStringLiteral("eve@example.org"));
    anns = model(ann, &Clock::system());
    showPane(*anns);
    startSyncing(*anns);
    anns->setSelection(app::Selection::list(list));

    // Nobody looks: the three smallest ids, all away, and no Share.
    QStringList ids{bob.userId, cy.userId, dee.userId, eve.userId};
    ids.sort();
    const auto away = [](const QString& id) { return id + QStringLiteral(":away"); };
    const QString allAway = QStringList{away(ids[0]), away(ids[1]), away(ids[2])}.join(QLatin1Char(','));
    ASSERT_TRUE(runUntil([&] { return row().token() == allAway; })) << row().token().toStdString();
    EXPECT_TRUE(row().isVisible());
    EXPECT_FALSE(listPane->shareButton()->isVisible());
    EXPECT_TRUE(ringLabels(row()).isEmpty());

    // Bob looks, Cy looks but is idle: they come first; of Dee and Eve,
    // both away, the smaller id is shown.
    const std::unique_ptr<Looking> bobLooks = look(bob, list, false);
    const std::unique_ptr<Looking> cyLooks = look(cy, list, true);
    const QString third = std::min(dee.userId, eve.userId);
    const QString expected = QStringList{bob.userId + ":here", cy.userId + ":idle", away(third)}.join(QLatin1Char(','));
    ASSERT_TRUE(runUntil([&] { return row().token() == expected; })) << row().token().toStdString();
    const QString thirdName = third == dee.userId ? QStringLiteral("Dee") : QStringLiteral("Eve");
    EXPECT_EQ(avatarToolTips(row()), shownToolTips({"Bob is here", "Cy is here (idle)", thirdName}));
    EXPECT_EQ(ringLabels(row()), (QStringList{"Bob is here (green)", "Cy is here (idle) (amber)"}));
    ASSERT_EQ(row().avatars().size(), 3u);

    // Cy comes back; Bob turns away to another list.
    blockOn(cyLooks->presence->setIdle(false));
    blockOn(bobLooks->presence->open(std::nullopt, std::nullopt));
    QStringList laterParts{cy.userId + ":here"};
    for (const QString& id : ids) {
        if (id != cy.userId && laterParts.size() < 3) {
            laterParts << away(id);
        }
    }
    ASSERT_TRUE(runUntil([&] { return row().token() == laterParts.join(QLatin1Char(',')); }))
        << row().token().toStdString();
    EXPECT_EQ(ringLabels(row()), QStringList{"Cy is here (green)"});
}

// Ann clicks through her lists while the server is away: her presence tries
// to reach it once, and when it is back her list's channel joins again, by
// one connection, and shows who looks.
TEST_F(ListHeaderPresenceServer, AfterTheServerWasAwayTheShownListJoinsAgainByOneConnection)
{
    name(bob, QStringLiteral("Bob"));
    const QString list = st::newId();
    ok(ann.createList(list, QStringLiteral("Home")));
    shareList(ann, list, bob, bobMail);
    const auto sockets = std::make_shared<CountingConnector>();
    socketConnector = sockets;
    anns = model(ann);
    showPane(*anns);
    startSyncing(*anns);
    // Only presence reaches for the server from here on.
    blockOn(anns->coordinator().stop());
    anns->setSelection(app::Selection::list(list));
    const QString bobHere = bob.userId + QStringLiteral(":here");
    std::unique_ptr<Looking> bobLooks = look(bob, list, false);
    ASSERT_TRUE(runUntil([&] { return row().token() == bobHere; })) << row().token().toStdString();

    const QString inbox = ann.inboxId();
    harness.stop();
    bobLooks.reset();
    ASSERT_TRUE(runUntil([&] { return !anns->transport().isConnected(); }));
    const int before = sockets->attempts;
    for (int i = 0; i < 3; ++i) {
        anns->setSelection(app::Selection::list(inbox));
        drainEvents();
        anns->setSelection(app::Selection::list(list));
        drainEvents();
    }
    EXPECT_EQ(sockets->attempts, before + 1) << "one attempt, then a wait";

    harness.startAgain();
    // The wait after one failure; the reply to the join comes on the real
    // socket meanwhile.
    clock.advance(ListPresence::firstRetry);
    const QString topic = QStringLiteral("list:") + list;
    ASSERT_TRUE(runUntil([&] { return anns->transport().topics().count(topic) == 1; }));
    bobLooks = look(bob, list, false);
    ASSERT_TRUE(runUntil([&] { return row().token() == bobHere; })) << row().token().toStdString();
    EXPECT_EQ(sockets->attempts, before + 2);
    EXPECT_EQ(anns->transport().topics().at(topic), 1);
}

} // namespace
} // namespace tf::testing
