/*
 * Runs the page and note channels end to end, with several users on real sockets and changes of
 * rights made over HTTP. Each test builds its own harness and Team, joins the sockets it needs,
 * then compares whole replies or counts the pushes each socket received. The tests follow a
 * topic's life: who may join, what is relayed, what is refused, and what ends a join when access
 * or the record goes away.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace tf::server {
namespace {

using namespace testing;

// The full reply payload of a refusal, so a comparison covers the status and the reason together.
JSONValue reason(const QString& text)
{
    return JSONValue::object({{QStringLiteral("status"), QStringLiteral("error")},
        {QStringLiteral("response"), JSONValue::object({{QStringLiteral("reason"), text}})}});
}

// What a sender gets when its changes are accepted: the relayed data is not echoed in the reply.
const JSONValue okEmpty = JSONValue::object(
    {{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("response"), JSONValue::Object{}}});

// Ann owns a list with a to-do, its page and a note; Ed edits, Cal
// comments, Pat is invited but has not accepted. Everyone has two sockets.
struct Team {
    explicit Team(Harness& h) : h(h)
    {
        object(ann.createList(listId, QStringLiteral("Shared")));
        // Comes before the page and the note, which both name this to-do.
        object(ann.createTask(taskId, listId, QStringLiteral("Plan")));
        page = object(ann.post(QStringLiteral("/pages"),
            JSONValue::object({{"id", newId()}, {"task_id", taskId}, {"list_id", listId}, {"body", "AAEC"},
                {"plain_text", ""}, {"revision", 0}})));
        note = object(ann.post(QStringLiteral("/notes"),
            JSONValue::object({{"id", newId()}, {"task_id", taskId}, {"body", ""}, {"plain_text", ""},
                {"checklist", JSONValue::Array{}}, {"checklist_total", 0}, {"checklist_done", 0}, {"revision", 0}})));
        // Kept because later tests lower Ed's role or delete his membership, and both need the
        // record.
        edMembership = invite(ed, "ed@example.org", "editor", true);
        invite(cal, "cal@example.org", "commenter", true);
        invite(pat, "pat@example.org", "editor", false);
        for (SyncTestClient* c : {&ann, &ed, &cal, &pat}) {
            // Two sockets each, so tests can tell "not to the sending socket" from "not to the
            // sending user". They are connected here but not joined to a topic.
            for (int i = 0; i < 2; ++i)
                sockets[c].push_back(std::make_unique<TestSocket>(TestSocket::url(h.base(), c->token)));
        }
    }

    // Ann creates the membership, but only the invited user's own client accepts it, by putting
    // the same record back with a new status. Without that step the membership stays pending, as
    // Pat's does.
    JSONValue invite(SyncTestClient& who, const char* email, const char* role, bool accept)
    {
        JSONValue m = object(ann.post(QStringLiteral("/list_memberships"),
            JSONValue::object({{"id", newId()}, {"list_id", listId}, {"email", email}, {"role", role}})));
        if (accept)
            m = object(who.put(QStringLiteral("/list_memberships/") + textAt(m, "id"), with(m, {{"status", "accepted"}})));
        return m;
    }
    TestSocket& socket(SyncTestClient& c, int i) { return *sockets[&c][static_cast<std::size_t>(i)]; }
    QString pageTopic() const { return QStringLiteral("page:") + textAt(page, "id"); }
    QString noteTopic() const { return QStringLiteral("note:") + textAt(note, "id"); }

    // Must stay the first member: the clients below are initialised from it, and members are
    // initialised in the order they are declared.
    Harness& h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient ed{h, QStringLiteral("ed@example.org")};
    SyncTestClient cal{h, QStringLiteral("cal@example.org")};
    SyncTestClient pat{h, QStringLiteral("pat@example.org")};
    QString listId = newId();
    QString taskId = newId();
    JSONValue page;
    JSONValue note;
    JSONValue edMembership;
    std::map<SyncTestClient*, std::vector<std::unique_ptr<TestSocket>>> sockets;
};

JSONValue changes(const QString& data)
{
    return JSONValue::object({{QStringLiteral("data"), data}});
}

// Reading is enough to join, so the commenter gets in beside the owner and the editor.
TEST(DocumentChannel, JoinsNeedAcceptedReadAccess)
{
    Harness h;
    Team t(h);
    SyncTestClient stranger(h, QStringLiteral("sam@example.org"));
    TestSocket strangerSocket(TestSocket::url(h.base(), stranger.token));
    for (const QString& topic : {t.pageTopic(), t.noteTopic()}) {
        for (SyncTestClient* c : {&t.ann, &t.ed, &t.cal})
            EXPECT_EQ(at(t.socket(*c, 0).join(topic), "status"), JSONValue("ok")) << topic.toStdString();
        // An invitation that was not accepted counts for nothing: Pat gets the same answer as a
        // stranger.
        EXPECT_EQ(t.socket(t.pat, 0).join(topic), reason(QStringLiteral("unauthorized")));
        EXPECT_EQ(strangerSocket.join(topic), reason(QStringLiteral("unauthorized")));
    }
    // A fresh id names no page. The list lookup comes back empty, and the reason is the same as
    // for a page without access, even for Ann.
    EXPECT_EQ(t.socket(t.ann, 0).join(QStringLiteral("page:") + newId()), reason(QStringLiteral("unauthorized")));
}

// Six sockets join each topic and one of Ed's sends, so five pushes are expected.
TEST(DocumentChannel, AWritersChangesReachEveryOtherReaderByteForByte)
{
    Harness h;
    Team t(h);
    for (const QString& topic : {t.pageTopic(), t.noteTopic()}) {
        for (SyncTestClient* c : {&t.ann, &t.ed, &t.cal}) {
            t.socket(*c, 0).join(topic);
            t.socket(*c, 1).join(topic);
        }
        // Valid Base64 with padding; the same object is compared at the receivers, so a re-encoded
        // or trimmed text would show.
        const JSONValue payload = changes(QStringLiteral("hGVsbG8gd29ybGQ="));
        EXPECT_EQ(t.socket(t.ed, 0).call(topic, QStringLiteral("changes"), payload), okEmpty);
        for (SyncTestClient* c : {&t.ann, &t.ed, &t.cal}) {
            for (int i = 0; i < 2; ++i) {
                // Only the sending socket is left out. Ed's second one must get the push like
                // everybody else's.
                if (c == &t.ed && i == 0)
                    continue;
                auto got = t.socket(*c, i).waitForPush(topic, QStringLiteral("changes"));
                ASSERT_TRUE(got) << topic.toStdString();
                EXPECT_EQ(*got, payload);
            }
        }
        // Looked at after the five others have received theirs, when the relay has already run.
        EXPECT_EQ(t.socket(t.ed, 0).pushesSoFar(topic, QStringLiteral("changes")), 0) << "never back to the sender";
        // Pat never joined, as an open connection alone subscribes to nothing.
        EXPECT_EQ(t.socket(t.pat, 0).pushesSoFar(topic, QStringLiteral("changes")), 0);
    }
    // A note may send empty data.
    EXPECT_EQ(t.socket(t.ann, 0).call(t.noteTopic(), QStringLiteral("changes"), changes(QString())), okEmpty);
}

TEST(DocumentChannel, RefusedChangesAreNotRelayed)
{
    Harness h;
    Team t(h);
    const QString topic = t.pageTopic();
    for (SyncTestClient* c : {&t.ann, &t.ed, &t.cal})
        t.socket(*c, 0).join(topic);
    // Cal may read and has joined, and the data is valid, so only the missing right to write can
    // cause this refusal.
    EXPECT_EQ(t.socket(t.cal, 0).call(topic, QStringLiteral("changes"), changes(QStringLiteral("AAAA"))),
        reason(QStringLiteral("forbidden")));
    struct Case {
        const char* why;
        JSONValue payload;
    };
    // Each payload comes from Ed, who may write, so the data check is what refuses it. The last
    // one is 4 MiB + 4 characters: still a multiple of four and valid Base64, so only the length
    // is wrong.
    const Case cases[] = {
        {"without padding", changes(QStringLiteral("AAE"))},
        {"padding cut short", changes(QStringLiteral("AA="))},
        {"outside the alphabet", changes(QStringLiteral("AA*A"))},
        {"url-safe alphabet", changes(QStringLiteral("AA-_"))},
        {"white space", changes(QStringLiteral("AAAA AAAA"))},
        {"data after padding", changes(QStringLiteral("AA==AAAA"))},
        {"not a string", JSONValue::object({{QStringLiteral("data"), 12}})},
        {"no data", JSONValue::Object{}},
        {"over 4 MiB", changes(QString(4 * 1024 * 1024 + 4, QLatin1Char('A')))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.socket(t.ed, 0).call(topic, QStringLiteral("changes"), c.payload), reason(QStringLiteral("invalid")))
            << c.why;
    }
    // Exactly maxDataChars is accepted, which fixes the limit as inclusive.
    EXPECT_EQ(t.socket(t.ed, 0).call(topic, QStringLiteral("changes"), changes(QString(4 * 1024 * 1024, QLatin1Char('A')))),
        okEmpty);
    // Cal's attempt and the nine bad payloads left no push; the one counted is the message of
    // exactly 4 MiB.
    EXPECT_EQ(t.socket(t.ann, 0).pushesSoFar(topic, QStringLiteral("changes")), 1);
    // A malformed frame leaves the socket open.
    t.socket(t.ed, 0).sendText(QStringLiteral("[\"1\", \"2\", \"page:"));
    EXPECT_TRUE(t.socket(t.ed, 0).isOpen());
    // The cut-off text was dropped at parsing, so the next call on that socket is answered as
    // usual and Ed is still joined.
    EXPECT_EQ(t.socket(t.ed, 0).call(topic, QStringLiteral("changes"), changes(QStringLiteral("AAAA"))), okEmpty);
}

// A viewer still reads the list, so the join survives. The refusal comes from handle(), which
// reads the role again instead of keeping the one from the join.
TEST(DocumentChannel, ALoweredRoleCountsAtTheNextEvent)
{
    Harness h;
    Team t(h);
    const QString topic = t.noteTopic();
    t.socket(t.ed, 0).join(topic);
    object(t.ann.put(QStringLiteral("/list_memberships/") + textAt(t.edMembership, "id"),
        with(t.edMembership, {{"role", "viewer"}})));
    EXPECT_EQ(t.socket(t.ed, 0).call(topic, QStringLiteral("changes"), changes(QStringLiteral("AAAA"))),
        reason(QStringLiteral("forbidden")));
}

// Two losses in turn: first a user loses the list and both its topics, then a record is deleted
// and only its own topic ends.
TEST(DocumentChannel, LosingTheListOrTheRecordClosesTheTopic)
{
    Harness h;
    Team t(h);
    for (SyncTestClient* c : {&t.ann, &t.ed}) {
        for (int i = 0; i < 2; ++i) {
            t.socket(*c, i).join(t.pageTopic());
            t.socket(*c, i).join(t.noteTopic());
        }
    }
    // The delete names the membership's revision, which is why the record returned by the
    // accepting put is kept.
    const HttpResult removed = t.ann.del(QStringLiteral("/list_memberships/") + textAt(t.edMembership, "id"),
        revisionOf(t.edMembership));
    ASSERT_EQ(removed.status, 200) << removed.raw.toStdString();
    for (int i = 0; i < 2; ++i) {
        // Both of Ed's sockets are told, since a topic is closed per user and not per socket.
        EXPECT_TRUE(t.socket(t.ed, i).waitForPush(t.pageTopic(), QStringLiteral("phx_close")));
        EXPECT_TRUE(t.socket(t.ed, i).waitForPush(t.noteTopic(), QStringLiteral("phx_close")));
    }
    // Ann still reads the list, so the same pass over the topic leaves her joins alone.
    EXPECT_EQ(t.socket(t.ann, 0).pushesSoFar(t.pageTopic(), QStringLiteral("phx_close")), 0);
    // Ed's sockets are no longer joined: a change of Ann's reaches only her other socket.
    t.socket(t.ann, 0).call(t.pageTopic(), QStringLiteral("changes"), changes(QStringLiteral("AAAA")));
    EXPECT_EQ(t.socket(t.ed, 1).pushesSoFar(t.pageTopic(), QStringLiteral("changes")), 0);
    // Shows that the relay still works on the topic, so Ed's count of zero is not due to a change
    // that went nowhere.
    EXPECT_EQ(t.socket(t.ann, 1).pushesSoFar(t.pageTopic(), QStringLiteral("changes")), 1);

    // Read back from the server so that the delete carries the page's present revision.
    const JSONValue page = items(t.ann.getIds(QStringLiteral("/pages"), {textAt(t.page, "id")}).body, "objects").front();
    ASSERT_EQ(t.ann.del(QStringLiteral("/pages/") + textAt(page, "id"), revisionOf(page)).status, 200);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(t.socket(t.ann, i).waitForPush(t.pageTopic(), QStringLiteral("phx_close")));
    // The note is a record of its own and still exists, so its topic stays open.
    EXPECT_EQ(t.socket(t.ann, 0).pushesSoFar(t.noteTopic(), QStringLiteral("phx_close")), 0);
}

// Nobody's membership changes here. Access is judged by the list_id in the page's and note's own
// rows, so the topics close only if moving the to-do takes both rows to the new list.
TEST(DocumentChannel, ATodoMovedOutOfReachTakesItsTopicsAlong)
{
    Harness h;
    Team t(h);
    for (SyncTestClient* c : {&t.ann, &t.ed}) {
        t.socket(*c, 0).join(t.pageTopic());
        t.socket(*c, 0).join(t.noteTopic());
    }
    const QString privateList = newId();
    // Ed is not invited to this list, so the move puts the documents out of his reach.
    object(t.ann.createList(privateList, QStringLiteral("Mine")));
    const JSONValue task = items(t.ann.getIds(QStringLiteral("/tasks"), {t.taskId}).body, "objects").front();
    object(t.ann.put(QStringLiteral("/tasks/") + t.taskId, with(task, {{"list_id", privateList}})));
    EXPECT_TRUE(t.socket(t.ed, 0).waitForPush(t.pageTopic(), QStringLiteral("phx_close")));
    EXPECT_TRUE(t.socket(t.ed, 0).waitForPush(t.noteTopic(), QStringLiteral("phx_close")));
    EXPECT_EQ(t.socket(t.ann, 0).pushesSoFar(t.pageTopic(), QStringLiteral("phx_close")), 0);
    // Ann owns the new list too: her join is kept, and the next event finds the new list and her
    // right to write there.
    EXPECT_EQ(t.socket(t.ann, 0).call(t.pageTopic(), QStringLiteral("changes"), changes(QStringLiteral("AAAA"))), okEmpty);
}

} // namespace
} // namespace tf::server
