// A tick end to end: the checkbox in one widget completes the to-do on the
// stand-in server, queues it for the main program and takes its row out of
// every widget; without the server only the files change.

#include "core/handoff/WidgetActions.h"
#include "core/net/HTTPTransport.h"
#include "testing/sync/ServerRoundFixture.h"
#include "testing/widget/WidgetFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tf::widget {
namespace {

using namespace tf::testing;
using widget::testing::eventsUntil;
using widget::testing::item;

// Gives each test a server account with one list of two to-dos, two saved Today widgets and a
// published snapshot naming the same to-dos. The host is not started here, so a test can first
// choose the sign-in data or the transport.
class WidgetTickServer : public AnnAndBobFixture, protected widget::testing::WidgetPieces {
protected:
    // Made before anything is created, so the server and the hand-written snapshot share the same
    // ids; a tick finds its to-do on the server only through them.
    const QString list = st::newId(), milk = st::newId(), bread = st::newId();
    std::shared_ptr<RecordingTransport> recorded;

    void SetUp() override
    {
        ok(ann.createList(list, QStringLiteral("Errands")));
        ok(ann.createTask(milk, list, QStringLiteral("Buy milk")));
        ok(ann.createTask(bread, list, QStringLiteral("Buy bread")));
        ASSERT_TRUE(WidgetInstances::save({WidgetInstance::make(WidgetKind::today),
                                              {QStringLiteral("big"), WidgetKind::today, WidgetFamily::large, std::nullopt, std::nullopt}},
            base()));
        publish(today({item(milk, QStringLiteral("Buy milk")), item(bread, QStringLiteral("Buy bread"))}));
    }

    // Every request of the ticks, through the real HTTP transport.
    void startRecorded(const QString& server, const QString& token)
    {
        // `recorded` is set when the host calls this factory, and points to the newest transport
        // if it is called again. Holding a shared pointer keeps the paths readable whatever the
        // host does with its own.
        startHost([this, server, token](QNetworkAccessManager*) {
            recorded = std::make_shared<RecordingTransport>(std::make_shared<HTTPTransport>(QUrl(server), token));
            return recorded;
        });
    }

    // Reads through Ann's own client, so the question never shows up in `recorded`. The id must be
    // one the server returns, since the first object is taken unchecked.
    bool completedOnServer(const QString& id)
    {
        const st::HttpResult read = ann.getIds(QStringLiteral("/tasks"), {id});
        return (*read.body[QStringLiteral("objects")]->arrayValue()).at(0)[QStringLiteral("completed")] == JSONValue(true);
    }

    // Keeps the texts that start with "Buy" and so drops the header; a to-do with another kind of
    // title would go unnoticed here.
    static QStringList shown(const WidgetWindow& window)
    {
        QStringList titles;
        for (const auto& text : window.scene().texts) {
            if (text.text.startsWith(QStringLiteral("Buy")))
                titles.append(text.text);
        }
        return titles;
    }

    // Clicks the box beside `title` in the first window: x is the padding of 16 plus half the 18
    // wide box, y is the middle of the title, which shares the row's height. It then waits until
    // no tick is running, so that callers can check the outcome at once.
    void tick(const QString& title)
    {
        WidgetWindow& window = *host->windows()[0];
        const auto* row = window.scene().findText(title);
        ASSERT_TRUE(row);
        // The box sits at the row's leading end.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(16 + 9, row->rect.center().toPoint().y()));
        ASSERT_TRUE(eventsUntil([&] { return host->ticks().running() == 0; }));
    }

    void expectGoneEverywhere(const QString& title)
    {
        for (const auto& window : host->windows())
            EXPECT_FALSE(shown(*window).contains(title));
        // Bread must remain, otherwise a widget that lost all its rows would pass too. This ties
        // the helper to ticks of the milk.
        EXPECT_EQ(shown(*host->windows()[1]), QStringList{QStringLiteral("Buy bread")});
    }
};

TEST_F(WidgetTickServer, ATickCompletesItOnTheServerAndLeavesEveryWidget)
{
    WidgetActions::saveAuth(WidgetActions::Auth{harness.base(), QString::fromUtf8(ann.token)}, secrets, base());
    startHost();
    ASSERT_EQ(shown(*host->windows()[1]), (QStringList{QStringLiteral("Buy milk"), QStringLiteral("Buy bread")}));
    tick(QStringLiteral("Buy milk"));
    EXPECT_TRUE(completedOnServer(milk));
    // The untouched to-do shows that the update reached the ticked one alone.
    EXPECT_FALSE(completedOnServer(bread));
    EXPECT_EQ(WidgetActions::queued(base()), QStringList{milk});
    expectGoneEverywhere(QStringLiteral("Buy milk"));
    // A click on the box completes; it must not also follow the row's link.
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(WidgetTickServer, OfflineOrSignedOutOnlyTheFilesChange)
{
    struct Case {
        const char* name;
        std::optional<WidgetActions::Auth> auth;
    };
    const std::vector<Case> table = {
        {"the server gone", WidgetActions::Auth{QStringLiteral("http://127.0.0.1:1"), QString::fromUtf8(ann.token)}},
        {"a token the server refuses", WidgetActions::Auth{harness.base(), QStringLiteral("expired")}},
        {"no sign-in data", std::nullopt},
    };
    // Each round restores what the last one changed: the milk's row, the queue and the sign-in
    // data. The server needs no reset, because no round may complete anything there.
    for (const Case& c : table) {
        publish(today({item(milk, QStringLiteral("Buy milk")), item(bread, QStringLiteral("Buy bread"))}));
        WidgetActions::saveQueued({}, base());
        WidgetActions::saveAuth(c.auth, secrets, base());
        startHost();
        tick(QStringLiteral("Buy milk"));
        EXPECT_FALSE(completedOnServer(milk)) << c.name;
        EXPECT_EQ(WidgetActions::queued(base()), QStringList{milk}) << c.name;
        expectGoneEverywhere(QStringLiteral("Buy milk"));
        // The host goes before the next round rewrites the files it works from.
        host.reset();
    }
}

TEST_F(WidgetTickServer, AToDoTheServerHasDoneOrLacksGetsNoUpdate)
{
    const QString token = QString::fromUtf8(ann.token);
    // Completes the bread on the server while the snapshot still lists it as open. The update
    // carries the revision just read from the server.
    ok(ann.put(QStringLiteral("/tasks/") + bread,
        JSONValue::object({{QStringLiteral("revision"), *((*ann.getIds(QStringLiteral("/tasks"), {bread})
                                                                     .body[QStringLiteral("objects")]
                                                                     ->arrayValue())
                                                                   .at(0)[QStringLiteral("revision")]
                                                                   ->intValue())},
            {QStringLiteral("completed"), true}})));
    startRecorded(harness.base(), token);
    tick(QStringLiteral("Buy bread"));
    // One path means the to-do was looked up and no update followed.
    EXPECT_EQ(recorded->paths, QStringList{QStringLiteral("/tasks")});
    for (const auto& window : host->windows())
        EXPECT_FALSE(shown(*window).contains(QStringLiteral("Buy bread")));

    // One the server never heard of: asked about, never written.
    publish(today({item(QStringLiteral("0190a000-0000-7000-8000-000000000001"), QStringLiteral("Buy stamps"))}));
    // The running host has to pick up the new snapshot first; a click before that would find no
    // such row.
    ASSERT_TRUE(eventsUntil([&] { return shown(*host->windows()[0]) == QStringList{QStringLiteral("Buy stamps")}; }));
    tick(QStringLiteral("Buy stamps"));
    // One path again, though this is the second tick: the check looks at the recorder `recorded`
    // points to now, which the factory replaces whenever it runs.
    EXPECT_EQ(recorded->paths, QStringList{QStringLiteral("/tasks")});
    EXPECT_TRUE(shown(*host->windows()[0]).isEmpty());
}

} // namespace
} // namespace tf::widget
