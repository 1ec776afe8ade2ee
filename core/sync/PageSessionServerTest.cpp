// Pages co-edited live through the stand-in server in this process: each
// device runs the real socket transport and engine over loopback.

#include "core/sync/PageSession.h"

#include "core/net/QtWebSocketConnector.h"
#include "core/net/SocketTransport.h"
#include "testing/sync/PageFixture.h"
#include "testing/sync/ServerRoundFixture.h"
#include "testing/sync/ServerSeed.h"
#include "platform/async/TaskProbe.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until `done` holds; the guard only ends a hang.
void waitUntil(const std::function<bool()>& done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // The condition is polled every 2 ms, since it reads plain state such as a callback count and
    // has no signal to connect to.
    check.start(2);
    // Running out of time only leaves the loop and reports nothing, so the checks after a wait
    // have to test the state themselves. With the loop as context object, a shot still pending is
    // dropped when the function returns.
    QTimer::singleShot(20s, &loop, &QEventLoop::quit);
    loop.exec();
}

// A device with its own store, engine and socket plus one page session. The page helpers
// dereference the lookup unchecked, so the to-do's page must already be in this device's store
// when they are called.
struct EditingDevice : SyncedDevice {
    std::shared_ptr<SocketTransport> socket;
    std::shared_ptr<PageSession> session;
    // One entry per callback, with the page's blocks as text, such as {"a=ONE", "b=two"}.
    std::vector<QStringList> received;

    std::optional<PageRecord> page(const QString& taskID) const { return PageReads::page(*store, taskID); }
    QStringList shownPage(const QString& taskID) const { return shown(page(taskID)->body); }
    // Reads the body stored at the moment of the call, so an edit built on it starts from what
    // this device has merged so far.
    PageBase base(const QString& taskID) const { return PageBase{page(taskID)->id, page(taskID)->body}; }

    void open(const QString& pageID)
    {
        session = PageSession::create(engine, socket, pageID);
        // The callback captures this device, so the device has to outlive the session's
        // deliveries; holding it in a unique_ptr keeps its address fixed.
        blockOn(session->open([this](std::vector<PageBlock> blocks) { received.push_back(shown(blocks)); }));
    }
};

class PageSessionServerTest : public AnnAndBobFixture {
protected:
    FakeClock clock;
    const QString list = st::newId(), task = st::newId();
    // A second client on Ann's mail address, which gives the tests two devices of one account.
    st::SyncTestClient annAgain{harness, annMail};

    std::unique_ptr<EditingDevice> editingDevice(const st::SyncTestClient& client)
    {
        auto d = std::make_unique<EditingDevice>();
        d->socket = SocketTransport::create(QUrl(harness.base()), QString::fromUtf8(client.token), client.userId,
                                            std::make_shared<QtWebSocketConnector>(), clock);
        d->store = std::make_shared<Store>(std::nullopt);
        // The engine's requests pass through the recorder, while the session gets the same socket
        // directly; both thus share one transport object.
        d->transport = std::make_shared<RecordingTransport>(d->socket);
        d->engine = SyncEngine::create(d->store, d->transport, client.userId, clock);
        return d;
    }

    // Ann's shared to-do with a page "a=one", "b=two" pushed from `maker`,
    // and every device walked to it.
    QString sharedPage(EditingDevice& maker, const std::vector<EditingDevice*>& others)
    {
        ok(ann.createList(list, QStringLiteral("Shared")));
        ok(ann.createTask(task, list, QStringLiteral("Paint")));
        shareList(ann, list, bob, bobMail);
        // The first sync brings the to-do into the maker's store so that its page can be edited;
        // the second pushes the page. Only then can the other devices fetch it.
        maker.sync();
        maker.engine->pages().editPage(task, {PageEdit::append({textBlock(QStringLiteral("a"), QStringLiteral("one")),
                                                                textBlock(QStringLiteral("b"), QStringLiteral("two"))})});
        maker.sync();
        for (EditingDevice* d : others)
            d->sync();
        return maker.page(task)->id;
    }
};

TEST_F(PageSessionServerTest, AnEditReachesTheOtherEditorsAndEditsAtOnceConverge)
{
    auto laptop = editingDevice(ann);
    auto phone = editingDevice(annAgain);
    auto bobs = editingDevice(bob);
    const QString pageID = sharedPage(*laptop, {phone.get(), bobs.get()});
    for (EditingDevice* d : {laptop.get(), phone.get(), bobs.get()})
        d->open(pageID);

    blockOn(laptop->session->edit(laptop->base(task), {PageEdit::setText(QStringLiteral("a"), QStringLiteral("ONE"))}));
    for (EditingDevice* d : {phone.get(), bobs.get()}) {
        waitUntil([&] { return !d->received.empty(); });
        EXPECT_EQ(d->received, (std::vector<QStringList>{{"a=ONE", "b=two"}}));
        EXPECT_EQ(d->shownPage(task), QStringList({"a=ONE", "b=two"}));
        // Merged changes are stored without being queued: pushing the row stays with the device
        // that made the edit.
        EXPECT_EQ(queued(*d), 0);
    }
    EXPECT_TRUE(laptop->received.empty());

    // Both sides at once, each before the other's change arrived.
    auto fromLaptop = probe(laptop->session->edit(laptop->base(task),
                                                  {PageEdit::setText(QStringLiteral("b"), QStringLiteral("TWO"))}));
    // Probing instead of blocking lets Bob's edit start before the laptop's has finished.
    auto fromBob = probe(bobs->session->edit(bobs->base(task),
                                             {PageEdit::setText(QStringLiteral("a"), QStringLiteral("UNO"))}));
    // The counts include the first edit: the phone hears ONE, TWO and UNO, Bob hears ONE and TWO,
    // and the laptop hears only UNO.
    waitUntil([&] { return fromLaptop->done() && fromBob->done() && laptop->received.size() == 1 &&
                           bobs->received.size() == 2 && phone->received.size() == 3; });
    const QStringList merged = {"a=UNO", "b=TWO"};
    for (EditingDevice* d : {laptop.get(), phone.get(), bobs.get()})
        EXPECT_EQ(d->shownPage(task), merged);

    // Bob's push meets the laptop's and merges through the conflict.
    laptop->sync();
    bobs->sync();
    bobs->sync();
    laptop->sync();
    EXPECT_EQ(queued(*laptop), 0);
    EXPECT_EQ(queued(*bobs), 0);
    // The server's own copy is read, as equal local pages would not show that the merge was
    // pushed.
    const std::vector<JSONValue> copies = serverCopies(*laptop->transport, EntityType::page, {pageID});
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(shown(PageRecord::decode(copies[0]).body), merged);
    for (EditingDevice* d : {laptop.get(), phone.get(), bobs.get()})
        blockOn(d->session->close());
}

TEST_F(PageSessionServerTest, AJoinWithoutAcceptedAccessIsRefusedWithTheServersReason)
{
    auto laptop = editingDevice(ann);
    const QString pageID = sharedPage(*laptop, {});
    // Dave is only invited; Carol was never asked.
    const QString daveMail = QStringLiteral("dave@example.org");
    st::SyncTestClient dave{harness, daveMail};
    st::SyncTestClient carol{harness, QStringLiteral("carol@example.org")};
    ok(ann.post(QStringLiteral("/list_memberships"), JSONValue::object({{"id", st::newId()}, {"list_id", list},
                                                                        {"email", daveMail}, {"role", "editor"}})));
    // Both sign in with tokens of their own, so what fails is access to the page and not the
    // connection.
    for (st::SyncTestClient* outsider : {&dave, &carol}) {
        auto device = editingDevice(*outsider);
        auto session = PageSession::create(device->engine, device->socket, pageID);
        try {
            blockOn(session->open({}));
            ADD_FAILURE() << "joined without access";
        } catch (const PhoenixClient::ClientError& e) {
            EXPECT_EQ(e.kind(), PhoenixClient::ClientError::Kind::joinFailed);
            EXPECT_TRUE(e.text().contains(QStringLiteral("unauthorized"))) << e.text().toStdString();
        }
        EXPECT_FALSE(session->joined());
        blockOn(session->close());
    }
}

} // namespace
} // namespace tf::testing
