/*
 * Clicks the feed's real join button and checks both ends: the selection, store and alerts on
 * Ann's side, and the membership's status on the server. Each test invites first, then calls
 * showJoin, which syncs and builds the feed, and only then clicks. The outcomes arrive
 * asynchronously, so they are polled with runUntil rather than read straight after the click.
 */
#include "app/settings/ActivityViewController.h"

#include "core/model/records/RecordTypes.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Feed = app::ActivityViewController;

// Ann's activity feed against the stand-in server on 127.0.0.1 in
// development mode: Bob invites her to a list and to a folder through the
// server's API, and she joins from the feed's invitation rows.
class ActivityJoinServer : public ServerWindowsFixture {
protected:
    std::unique_ptr<QWidget> host;
    // Owned by `host`, which becomes its parent through the layout; the pointer dangles once
    // `host` is reset.
    Feed* feed = nullptr;

    void SetUp() override
    {
        anns = model(ann, &Clock::system());
        startSyncing(*anns);
    }
    void TearDown() override
    {
        // The feed works on Ann's model, so it has to go before the fixture is torn down.
        host.reset();
        ServerWindowsFixture::TearDown();
    }

    // Returns the id of the membership, read from the server's reply, which a test later uses to
    // look up its status.
    QString bobInvitesToList(const QString& list, const QString& title)
    {
        ok(bob.createList(list, title));
        ok(bob.createTask(st::newId(), list, QStringLiteral("Tickets")));
        return st::textAt(ok(bob.post(QStringLiteral("/list_memberships"),
                              JSONValue::object({{"id", st::newId()}, {"list_id", list}, {"email", annMail},
                                  {"role", "editor"}}))),
            "id");
    }
    QString bobInvitesToFolder(const QString& folder, const QString& list)
    {
        // The folder has to exist before the list, which names it in shared_folder_id; the
        // invitation comes last.
        ok(bob.post(QStringLiteral("/shared_folders"),
            JSONValue::object({{"id", folder}, {"revision", 0}, {"title", "House"}, {"membership_id", st::newId()},
                {"sidebar_position", "a7"}})));
        ok(bob.post(QStringLiteral("/lists"),
            JSONValue::object({{"id", list}, {"revision", 0}, {"title", "Kitchen"}, {"position", "a0"},
                {"is_inbox", false}, {"shared_folder_id", folder}})));
        return st::textAt(ok(bob.post(QStringLiteral("/folder_memberships"),
                              JSONValue::object({{"id", st::newId()}, {"shared_folder_id", folder}, {"email", annMail},
                                  {"role", "editor"}}))),
            "id");
    }

    // Ann's feed, shown once her client has the invitation.
    QPushButton* showJoin()
    {
        // Syncing before the feed is built puts the invitation in Ann's store, so the feed can
        // find it there.
        blockOn(anns->coordinator().syncNow());
        drainEvents();
        host = std::make_unique<QWidget>();
        feed = new Feed(*anns);
        auto* column = new QVBoxLayout(host.get());
        column->addWidget(feed);
        host->show();
        // Waits for the invitation to be the first row, since the button is looked up in row 0.
        // The check is an EXPECT because a function that returns a value cannot use ASSERT; the
        // tests assert the returned pointer instead.
        EXPECT_TRUE(runUntil([&] {
            return !feed->rows().empty() && std::holds_alternative<Feed::InvitationRow>(feed->rows().front());
        }));
        return feed->rowView(0) ? feed->rowView(0)->findChild<QPushButton*>(QStringLiteral("join")) : nullptr;
    }
    // Gives an empty string when the server returns no such object, so a polling caller simply
    // tries again.
    QString statusOnServer(const char* collection, const QString& id)
    {
        const JSONValue::Array found =
            st::items(bob.getIds(QLatin1Char('/') + QString::fromLatin1(collection), {id}).body, "objects");
        return found.empty() ? QString() : st::textAt(found.front(), "status");
    }
    // The messages of all prompts asked so far, in order. Comparing the whole list pins their
    // number as well as their words.
    QStringList alerts() const
    {
        QStringList out;
        for (const kit::Prompt& prompt : prompter.asked()) {
            out << prompt.message;
        }
        return out;
    }
};

TEST_F(ActivityJoinServer, JoiningAListSelectsIt)
{
    const QString list = st::newId();
    const QString membership = bobInvitesToList(list, QStringLiteral("Bob's <b>trip</b> & more"));
    QPushButton* join = showJoin();
    ASSERT_TRUE(join);
    // The title holds markup on purpose: it must reach the tooltip escaped, or the tooltip would
    // render it as rich text.
    EXPECT_EQ(feed->rowView(0)->toolTip().contains(QStringLiteral("&lt;b&gt;trip")), true);
    QTest::mouseClick(join, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return anns->selection() == app::Selection::list(list); }));
    // The selection can change before the acceptance reaches the server, so the status gets a wait
    // of its own.
    EXPECT_TRUE(runUntil([&] { return statusOnServer("list_memberships", membership) == QStringLiteral("accepted"); }));
    EXPECT_TRUE(alerts().isEmpty()) << alerts().join(", ").toStdString();
    EXPECT_TRUE(host->isVisible()) << "joining leaves the feed open";
}

TEST_F(ActivityJoinServer, JoiningAFolderBringsItsListsWithoutMovingTheWindow)
{
    const QString list = st::newId();
    const QString membership = bobInvitesToFolder(st::newId(), list);
    QPushButton* join = showJoin();
    ASSERT_TRUE(join);
    // Taken before the click, so that the comparison at the end shows that the join left the
    // selection alone.
    const std::optional<app::Selection> before = anns->selection();
    QTest::mouseClick(join, Qt::LeftButton);
    // The list inside the folder turning up in Ann's store shows that the join brought the
    // folder's contents along.
    EXPECT_TRUE(runUntil([&] { return anns->store().fetch<ListRecord>(list).has_value(); }));
    EXPECT_TRUE(
        runUntil([&] { return statusOnServer("folder_memberships", membership) == QStringLiteral("accepted"); }));
    EXPECT_EQ(anns->selection(), before);
    EXPECT_TRUE(alerts().isEmpty()) << alerts().join(", ").toStdString();
}

TEST_F(ActivityJoinServer, AFolderJoinWhoseSyncFailsShowsOneAlert)
{
    bobInvitesToFolder(st::newId(), st::newId());
    QPushButton* join = showJoin();
    ASSERT_TRUE(join);
    // The server stops only now, because showJoin needs it for its sync; the click is the first
    // step to meet the failure.
    harness.stop();
    // Set before the click, so that the answer is ready when the alert asks.
    prompter.answer(QStringLiteral("OK"));
    QTest::mouseClick(join, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !alerts().isEmpty(); }));
    // Lets events already queued run, so that a second alert among them would be counted.
    drainEvents();
    EXPECT_EQ(alerts(), QStringList{"That didn't work"});
    harness.startAgain();
}

TEST_F(ActivityJoinServer, ARefusedListJoinStillSelectsTheListWithOneAlert)
{
    const QString list = st::newId();
    bobInvitesToList(list, QStringLiteral("Bob's trip"));
    QPushButton* join = showJoin();
    ASSERT_TRUE(join);
    // Makes every update of a row in Ann's own list_memberships table fail while the server stays
    // reachable. The trigger is temporary, so it belongs to this database connection and vanishes
    // with it.
    anns->store().write([](sql::Handle& h) {
        h.executeScript(QStringLiteral("CREATE TEMP TRIGGER refuse_accept BEFORE UPDATE ON list_memberships "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    });
    prompter.answer(QStringLiteral("OK"));
    QTest::mouseClick(join, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !alerts().isEmpty(); }));
    drainEvents();
    EXPECT_EQ(alerts(), QStringList{"That didn't work"});
    // The selection moves to the list even though accepting it was refused.
    EXPECT_EQ(anns->selection(), app::Selection::list(list));
}

} // namespace
} // namespace tf::testing
