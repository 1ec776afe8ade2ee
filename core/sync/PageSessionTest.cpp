/*
 * Drives one page session over a scripted socket, with a list, a to-do and a page of blocks a and
 * b already in the store. Incoming changes are made by editing a second copy of the stored body
 * and delivering the difference to the page's topic; outgoing ones are read back from what the
 * socket sent. The callback list shows what the session reported, while the store and the queue
 * show what it saved. Refusals, silence, drops and timeouts are switched on through the fixture
 * between the steps.
 */
#include "core/sync/PageSession.h"

#include "core/net/WebSocketError.h"
#include "testing/sync/CoEditFixture.h"
#include "core/sync/EngineStopped.h"
#include "testing/sync/PageFixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tf {
namespace {

using testing::makeList;
using testing::makeTask;
using testing::pageRow;
using testing::shown;
using testing::textBlock;

const QString kPage = QStringLiteral("p1");
const QString kTopic = QStringLiteral("page:p1");

// Another editor's copy of a page body: the changes its edits make.
QByteArray changesOf(const QByteArray& body, const std::vector<PageEdit>& edits)
{
    PageDocument document = PageDocument::fromBytes(body);
    // The heads from before the edits mark where the changes start, so the result holds just these
    // edits and can be merged only into a page that already has the body they build on.
    const crdt::Heads heads = document.heads();
    document.apply(edits);
    return document.changes(heads);
}

class PageSessionTest : public testing::CoEditFixture {
protected:
    std::shared_ptr<PageSession> session;
    std::vector<QStringList> received;

    void SetUp() override
    {
        CoEditFixture::SetUp();
        put(makeList(QStringLiteral("l1")));
        put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
        put(pageRow(kPage, QStringLiteral("t1"),
                    {textBlock(QStringLiteral("a"), QStringLiteral("one")),
                     textBlock(QStringLiteral("b"), QStringLiteral("two"))}));
        // Created but not opened, so that a test can set up a refusal or a dead connection before
        // the join.
        session = PageSession::create(engine, socket, kPage);
    }

    void open()
    {
        run(session->open([this](std::vector<PageBlock> blocks) { received.push_back(shown(blocks)); }));
    }

    // Needs the page row to be present; a test that clears the table has to build its changes
    // beforehand.
    QByteArray body() { return store->fetch<PageRecord>(kPage)->body; }
    QStringList stored() { return shown(body()); }
    PageBase base() { return PageBase{kPage, body()}; }
    // Changes on the stored page that set block a's text.
    QByteArray settingA(const QString& text) { return changesOf(body(), {PageEdit::setText(QStringLiteral("a"), text)}); }
    // Entries read as topic, blank, event, for example "page:p1 phx_join".
    int sentCount(const QString& entry) const { return static_cast<int>(sent().count(entry)); }
};

TEST_F(PageSessionTest, MalformedOrUnmergeableMessagesAreSkippedAndTheNextOneMerged)
{
    open();
    // The second of two changes, without the first.
    PageDocument other = PageDocument::fromBytes(body());
    other.apply(PageEdit::setText(QStringLiteral("b"), QStringLiteral("first")));
    // These heads already include "first", so the changes taken from here hold only "second" and
    // depend on one the stored page lacks.
    const crdt::Heads middle = other.heads();
    other.apply(PageEdit::setText(QStringLiteral("b"), QStringLiteral("second")));
    const QByteArray orphan = other.changes(middle);

    const auto data = [](JSONValue value) { return JSONValue::object({{"data", std::move(value)}}); };
    struct Case {
        const char* name;
        const char* event;
        JSONValue payload;
    };
    // The first and last cases carry mergeable changes, so only the payload's shape or the event's
    // name can cause the skip. "QUI" has three characters where padded base64 needs a multiple of
    // four.
    const std::vector<Case> cases = {
        {"not an object", "changes", JSONValue::array({QString::fromLatin1(settingA("x").toBase64())})},
        {"no data", "changes", JSONValue::object({{"bytes", "QUJD"}})},
        {"a number", "changes", data(4)},
        {"unpadded base64", "changes", data("QUI")},
        {"outside the alphabet", "changes", data("QU*D")},
        {"line breaks", "changes", data("QUJD\nQUJD")},
        {"bytes that are no changes", "changes", data(QString::fromLatin1(QByteArray("no changes").toBase64()))},
        {"missing dependencies", "changes", data(QString::fromLatin1(orphan.toBase64()))},
        {"another event", "shout", data(QString::fromLatin1(settingA("shouted").toBase64()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = received.size();
        deliver(kTopic, QString::fromLatin1(c.event), c.payload);
        EXPECT_EQ(received.size(), before);
        const QString text = QString::fromLatin1(c.name);
        // A good message follows each bad one, carrying the case's name as text: "a=no data", for
        // instance. A fresh text per case makes sure that this merge is seen and not a leftover of
        // the previous round.
        deliverChanges(kTopic, settingA(text));
        ASSERT_EQ(received.size(), before + 1);
        EXPECT_EQ(received.back(), QStringList({"a=" + text, "b=two"}));
        EXPECT_EQ(stored(), received.back());
    }
    EXPECT_EQ(queuedFor(kPage), 0);
}

TEST_F(PageSessionTest, MessagesMergeInArrivalOrderWithOneCallbackEach)
{
    open();
    PageDocument other = PageDocument::fromBytes(body());
    const crdt::Heads start = other.heads();
    other.apply(PageEdit::setText(QStringLiteral("a"), QStringLiteral("ONE")));
    const crdt::Heads middle = other.heads();
    const QByteArray first = other.changes(start);
    other.apply(PageEdit::setText(QStringLiteral("b"), QStringLiteral("TWO")));
    deliverChanges(kTopic, first);
    // These changes build on the first message; delivered before it they would lack a dependency
    // and be skipped.
    deliverChanges(kTopic, other.changes(middle));
    EXPECT_EQ(received, (std::vector<QStringList>{{"a=ONE", "b=two"}, {"a=ONE", "b=TWO"}}));

    // The same change again, as the sync round may bring it: nothing new.
    deliverChanges(kTopic, first);
    EXPECT_EQ(received.back(), QStringList({"a=ONE", "b=TWO"}));
    EXPECT_EQ(queuedFor(kPage), 0);

    // A page row deleted meanwhile: skipped without a callback.
    const QByteArray late = settingA(QStringLiteral("late"));
    // The late changes were built above because settingA reads the row that this removes.
    testing::clearTables(*store, {QStringLiteral("pages")});
    deliverChanges(kTopic, late);
    // Two merges and the repeated change make three: the repeat does call back, with unchanged
    // blocks, and the deleted row adds nothing.
    EXPECT_EQ(received.size(), 3u);
    EXPECT_EQ(rows("pages"), 0);
}

TEST_F(PageSessionTest, AnEditIsStoredQueuedAndSentOnlyWhenItChangesSomething)
{
    open();
    const QByteArray original = body();
    const std::optional<PageBase> next =
        run(session->edit(base(), {PageEdit::setText(QStringLiteral("a"), QStringLiteral("ONE"))}));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->pageID, kPage);
    EXPECT_EQ(stored(), QStringList({"a=ONE", "b=two"}));
    EXPECT_EQ(queuedFor(kPage), 1);

    // What went out turns another copy into the stored page.
    const QStringList data = sentData(kTopic);
    ASSERT_EQ(data.size(), 1);
    PageDocument copy = PageDocument::fromBytes(original);
    copy.applyChanges(QByteArray::fromBase64(data[0].toLatin1()));
    EXPECT_EQ(shown(copy.blocks()), stored());

    // Nothing changes: the base comes back and nothing is sent.
    const std::optional<PageBase> same =
        run(session->edit(next, {PageEdit::setText(QStringLiteral("a"), QStringLiteral("ONE"))}));
    EXPECT_EQ(same, next);
    // Block a already reads "ONE", so there are no changes to send and the count stays at 1.
    EXPECT_EQ(sentData(kTopic).size(), 1);

    // Against the to-do's current page.
    run(session->edit({PageEdit::setText(QStringLiteral("b"), QStringLiteral("TWO"))}));
    EXPECT_EQ(stored(), QStringList({"a=ONE", "b=TWO"}));
    EXPECT_EQ(sentData(kTopic).size(), 2);
    // Our own sends never come back through the receive task.
    EXPECT_TRUE(received.empty());
}

TEST_F(PageSessionTest, EditsOfAGonePageRowThrowNotFoundWithThePageID)
{
    open();
    // The session stays joined and only the row is gone, so both ways to edit, with a base
    // argument and without, must fail before anything is sent.
    testing::clearTables(*store, {QStringLiteral("pages")});
    const std::vector<PageEdit> edits = {PageEdit::setText(QStringLiteral("a"), QStringLiteral("x"))};
    const std::optional<EngineError> against = failure([&] { run(session->edit(std::nullopt, edits)); });
    const std::optional<EngineError> current = failure([&] { run(session->edit(edits)); });
    for (const auto& error : {against, current}) {
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, EngineError::notFound(kPage));
    }
    EXPECT_TRUE(sentData(kTopic).isEmpty());
}

TEST_F(PageSessionTest, WithoutTheServerAnEditReturnsItsBaseWithTheRowQueued)
{
    // The socket cannot connect at all.
    connector->refuse = true;
    // The session was never opened here: storing and queueing an edit need neither a join nor a
    // connection.
    const std::optional<PageBase> next =
        run(session->edit(base(), {PageEdit::setText(QStringLiteral("a"), QStringLiteral("offline"))}));
    ASSERT_TRUE(next);
    EXPECT_EQ(PageBase::blocksOf(next->body).front().text, QStringLiteral("offline"));
    EXPECT_EQ(stored().front(), QStringLiteral("a=offline"));
    EXPECT_EQ(queuedFor(kPage), 1);

    // The push's reply never comes: the edit returns at the reply timeout.
    connector->refuse = false;
    open();
    // Set after open(), since the join needs its reply.
    silent = true;
    auto edit = probe(session->edit(next, {PageEdit::setText(QStringLiteral("b"), QStringLiteral("late"))}));
    // Stored beside the event loop, then sent, and the send waits.
    EXPECT_TRUE(until([&] { return sentData(kTopic).size() == 1; }));
    EXPECT_FALSE(edit->done());
    EXPECT_EQ(stored(), QStringList({"a=offline", "b=late"}));
    clock.advance(SocketTransport::replyTimeout);
    ASSERT_TRUE(edit->done());
    EXPECT_TRUE(edit->value().has_value());
    // The offline edit and this one concern the same page and share one queue entry, so the count
    // is 1 and not 2.
    EXPECT_EQ(queuedFor(kPage), 1);
}

TEST_F(PageSessionTest, ARefusedJoinThrowsTheServersReasonAndCloseThenLeavesNothing)
{
    refused.insert(kTopic);
    try {
        open();
        ADD_FAILURE() << "the join was not refused";
    } catch (const PhoenixClient::ClientError& e) {
        EXPECT_EQ(e.kind(), PhoenixClient::ClientError::Kind::joinFailed);
        EXPECT_TRUE(e.text().contains(QStringLiteral("forbidden"))) << e.text().toStdString();
    }
    EXPECT_FALSE(session->joined());
    EXPECT_FALSE(session->isReceiving());
    run(session->close());
    // No leave goes out for a topic that was never joined.
    EXPECT_EQ(sentCount(kTopic + " phx_leave"), 0);
    // The dropped subscription hears nothing.
    deliverChanges(kTopic, settingA(QStringLiteral("unheard")));
    EXPECT_TRUE(received.empty());

    // It can be tried again; two closes leave once.
    refused.clear();
    open();
    EXPECT_TRUE(session->joined());
    run(session->close());
    run(session->close());
    EXPECT_EQ(sentCount(kTopic + " phx_leave"), 1);
    EXPECT_FALSE(session->isReceiving());
    deliverChanges(kTopic, settingA(QStringLiteral("after close")));
    EXPECT_TRUE(received.empty());
}

TEST_F(PageSessionTest, AfterASocketDropTheTopicIsJoinedAgainAndMessagesKeepArriving)
{
    open();
    connector->last().fail();
    EXPECT_FALSE(socket->isConnected());
    // The next send connects afresh, which joins the page again.
    run(session->edit(base(), {PageEdit::setText(QStringLiteral("b"), QStringLiteral("back"))}));
    EXPECT_EQ(connector->connections.size(), 2u);
    // One join from open() and one made by the reconnect, without the session being opened again.
    EXPECT_EQ(sentCount(kTopic + " phx_join"), 2);
    deliverChanges(kTopic, settingA(QStringLiteral("still here")));
    // One callback only: the session's own edit of b shows in the blocks but caused none.
    EXPECT_EQ(received, (std::vector<QStringList>{{"a=still here", "b=back"}}));
}

TEST_F(PageSessionTest, ASessionOutlivingItsEngineOrTransportFailsClearly)
{
    open();
    const QByteArray change = settingA(QStringLiteral("unseen"));
    // The session does not keep the engine alive: once the fixture's pointer is dropped, edits
    // throw EngineStopped and arriving changes are ignored without a callback.
    engine.reset();
    EXPECT_THROW(run(session->edit({PageEdit::setText(QStringLiteral("a"), QStringLiteral("x"))})), EngineStopped);
    deliverChanges(kTopic, change);
    EXPECT_TRUE(received.empty());

    socket.reset();
    try {
        open();
        ADD_FAILURE() << "open without a transport";
    } catch (const PhoenixClient::ClientError& e) {
        EXPECT_EQ(e.kind(), PhoenixClient::ClientError::Kind::closed);
    }
    // Close still has to return normally with both the engine and the socket gone.
    run(session->close());
}

} // namespace
} // namespace tf
