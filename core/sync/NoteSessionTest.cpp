/*
 * Tests a note session against a real store and engine with a scripted server side. Incoming
 * messages are played in with deliver() and deliverChanges(), outgoing ones are read back with
 * sent() and sentData(). Together the tests follow text both ways and check what stays stored,
 * queued or unsent when the note, the connection or the join fails.
 */
#include "core/sync/NoteSession.h"

#include "core/net/WebSocketError.h"
#include "testing/sync/CoEditFixture.h"
#include "testing/sync/PageFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::makeList;
using testing::makeTask;

const QString kNote = QStringLiteral("n1");
const QString kTopic = QStringLiteral("note:n1");

class NoteSessionTest : public testing::CoEditFixture {
protected:
    std::shared_ptr<NoteSession> session;
    QStringList received;

    void SetUp() override
    {
        CoEditFixture::SetUp();
        put(makeList(QStringLiteral("l1")));
        put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
        // A note as the server sent it: nothing queued.
        NoteRecord note;
        note.id = kNote;
        note.revision = 3;
        note.taskID = QStringLiteral("t1");
        note.listID = QStringLiteral("l1");
        note.createdByID = QStringLiteral("u-bob");
        NoteDocument document(QStringLiteral("- [ ] eggs"));
        document.apply(note);
        // put() queues nothing, so queuedFor(kNote) counts only what a test's own setText() adds.
        put(note);
        session = NoteSession::create(engine, socket, kNote);
    }

    void open()
    {
        run(session->open([this](QString text) { received.append(text); }));
    }

    NoteRecord stored() { return *store->fetch<NoteRecord>(kNote); }
    // Another editor's changes that make the stored note's text `text`.
    QByteArray makingText(const QString& text)
    {
        // Starts from the stored bytes and notes the heads before editing, so the result holds
        // just the edit and builds on the history the store already has.
        NoteDocument other = NoteDocument::fromBytes(stored().body);
        const crdt::Heads heads = other.heads();
        other.setText(text);
        return other.changes(heads);
    }
};

TEST_F(NoteSessionTest, ReceivedChangesMergeIntoTheStoredNoteWithoutQueueing)
{
    open();
    // This message must neither reach the handler nor end the receive task: the one after it is
    // still merged, and received ends up with a single entry.
    deliver(kTopic, QStringLiteral("changes"), JSONValue::object({{"data", "QUI"}}));
    deliverChanges(kTopic, makingText(QStringLiteral("- [x] eggs\n- [ ] milk")));
    EXPECT_EQ(received, QStringList({"- [x] eggs\n- [ ] milk"}));
    const NoteRecord note = stored();
    EXPECT_EQ(note.plainText, QStringLiteral("- [x] eggs\n- [ ] milk"));
    EXPECT_EQ(note.checklistTotal, 2);
    EXPECT_EQ(note.checklistDone, 1);
    EXPECT_EQ(queuedFor(kNote), 0);
    EXPECT_EQ(rows("bases"), 0);

    // A note deleted meanwhile: dropped, no callback.
    const QByteArray late = makingText(QStringLiteral("late"));
    // Cleared only after the late changes were built, because makingText() needs the stored note.
    testing::clearTables(*store, {QStringLiteral("notes")});
    deliverChanges(kTopic, late);
    EXPECT_EQ(received.size(), 1);
    // Called directly, the merge does report the missing note; the session absorbs that error for
    // a received message.
    EXPECT_EQ(failure([&] { engine->details().mergeLiveNoteChanges(kNote, late); }), EngineError::notFound(kNote));
}

TEST_F(NoteSessionTest, SetTextStoresThenSendsEvenWithoutChanges)
{
    open();
    run(session->setText(QStringLiteral("- [ ] eggs\n- [ ] bread")));
    EXPECT_EQ(stored().plainText, QStringLiteral("- [ ] eggs\n- [ ] bread"));
    EXPECT_EQ(queuedFor(kNote), 1);
    const QStringList data = sentData(kTopic);
    ASSERT_EQ(data.size(), 1);
    EXPECT_FALSE(data[0].isEmpty());

    // The same text again still goes out, with empty data.
    run(session->setText(QStringLiteral("- [ ] eggs\n- [ ] bread")));
    // The second entry is empty because the text did not change, yet a message went out.
    EXPECT_EQ(sentData(kTopic), QStringList({data[0], QString()}));

    // A note session never leaves, also after a successful open.
    session->close();
    EXPECT_FALSE(session->isReceiving());
    EXPECT_EQ(sent().count(kTopic + " phx_leave"), 0);
    deliverChanges(kTopic, makingText(QStringLiteral("unheard")));
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(NoteSessionTest, SetTextWithoutTheServerThrowsAfterStoringAndQueueing)
{
    connector->refuse = true;
    // setText() works without open(): storing comes first, and the refused connection shows only
    // when sending.
    EXPECT_THROW(run(session->setText(QStringLiteral("written offline"))), WebSocketError);
    EXPECT_EQ(stored().plainText, QStringLiteral("written offline"));
    EXPECT_EQ(queuedFor(kNote), 1);

    // A gone note: not found, nothing sent.
    connector->refuse = false;
    testing::clearTables(*store, {QStringLiteral("notes")});
    // The server accepts connections again here, so the empty list of sent data shows that the
    // missing note stopped the call before the push.
    EXPECT_EQ(failure([&] { run(session->setText(QStringLiteral("x"))); }), EngineError::notFound(kNote));
    EXPECT_TRUE(sentData(kTopic).isEmpty());
}

TEST_F(NoteSessionTest, ARefusedJoinIsThrownAndTheSessionCanOpenAgain)
{
    refused.insert(kTopic);
    EXPECT_THROW(open(), PhoenixClient::ClientError);
    EXPECT_FALSE(session->isReceiving());
    deliverChanges(kTopic, makingText(QStringLiteral("unheard")));
    EXPECT_TRUE(received.isEmpty());

    refused.clear();
    open();
    EXPECT_TRUE(session->isReceiving());
    deliverChanges(kTopic, makingText(QStringLiteral("heard")));
    EXPECT_EQ(received, QStringList({"heard"}));
    session->close();
    // One join was refused and one accepted. Neither the refusal nor close() sends a leave.
    EXPECT_EQ(sent().count(kTopic + " phx_join"), 2);
    EXPECT_EQ(sent().count(kTopic + " phx_leave"), 0);
}

} // namespace
} // namespace tf
