/*
 * Exercises the widget's side of the hand-over: the tick, the queue file and the saved sign-in
 * data. A tick runs complete() to its end with a scripted FakeTransport, or with none, so that it
 * turns to the sign-in data in the temporary folder and the secret store. The id is queued and the
 * snapshot edited whatever the server answers, so the tests check those files even where the tick
 * gives false.
 */
#include "core/handoff/WidgetActions.h"

#include "core/handoff/WidgetSnapshot.h"
#include "platform/async/Blocking.h"
#include "platform/keychain/MemorySecretStore.h"
#include "testing/keychain/RefusingSecretStore.h"
#include "testing/net/FakeTransport.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>

namespace tf {
namespace {

using testing::qs;

// The reply to GET /tasks, holding one task. The id in it is "t1" even when another id was ticked.
// The revision is a JSONValue, so a case can also send a fraction, a text or a number too large
// for 64 bits.
JSONValue taskReply(JSONValue revision, bool completed = false)
{
    return JSONValue::object({{qs("objects"),
        JSONValue::array({JSONValue::object({{qs("id"), qs("t1")}, {qs("revision"), std::move(revision)},
            {qs("completed"), completed}})})}});
}

class WidgetActionsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    MemorySecretStore secrets;
    std::optional<QString> base() const { return dir.path(); }

    // Saves two items due on the snapshot's own day. The count and the day's tally must both start
    // at 2, because remove() lowers the tally and then derives the count from it.
    void writeSnapshot()
    {
        WidgetSnapshot snap;
        snap.date = qs("2026-05-04");
        snap.items = {{qs("t1"), qs("Call Ann"), qs("Inbox"), false, false, qs("2026-05-04")},
            {qs("t2"), qs("Buy milk"), qs("Inbox"), false, false, qs("2026-05-04")}};
        snap.count = 2;
        snap.due = std::map<QString, std::int64_t>{{qs("2026-05-04"), 2}};
        ASSERT_TRUE(snap.save(base()));
    }
    // A null transport makes complete() look for sign-in data in `dir` and `secrets`.
    bool tick(const QString& id, std::shared_ptr<ApiTransport> transport)
    {
        return blockOn(WidgetActions::complete(id, base(), std::move(transport), &secrets));
    }
    // The file is closed, and its bytes flushed, when `f` goes out of scope, so the code under
    // test can read it right after the call.
    void writeFile(const char* name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(qs(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(WidgetActionsTest, TicksQueueEachIDOnceInTextOrder)
{
    auto server = std::make_shared<FakeTransport>();
    // Each reply says the to-do is completed already, so a tick gives true without a PUT.
    server->fallback = [](const FakeTransport::Request&) { return taskReply(3, true); };
    for (const char* id : {"b", "a", "c", "b"})
        EXPECT_TRUE(tick(qs(id), server));
    EXPECT_EQ(WidgetActions::queued(base()), (QStringList{qs("a"), qs("b"), qs("c")}));
    QFile file(*WidgetActions::queueFile(base()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(R"(["a","b","c"])"));
    // The mask 0x0077 covers Qt's permission bits for group and others; none of them may be set on
    // the queue file.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, QFileDevice::Permissions());
}

TEST_F(WidgetActionsTest, ADamagedQueueReadsAsEmptyAndAnEmptyOneRemovesTheFile)
{
    auto server = std::make_shared<FakeTransport>();
    server->fallback = [](const FakeTransport::Request&) { return taskReply(3, true); };
    // A list of numbers, an object, an array cut off before its end and a file of no bytes: none
    // of them is a JSON array of texts.
    for (const QByteArray& bad : {QByteArray("[1,2]"), QByteArray("{\"a\":1}"), QByteArray("[\"a\""), QByteArray()}) {
        writeFile("widget-completed.json", bad);
        EXPECT_TRUE(WidgetActions::queued(base()).isEmpty()) << bad.constData();
        // The next tick writes a sound queue over it.
        tick(qs("t9"), server);
        EXPECT_EQ(WidgetActions::queued(base()), QStringList{qs("t9")}) << bad.constData();
    }
    WidgetActions::saveQueued({qs("x")}, base());
    WidgetActions::saveQueued({}, base());
    EXPECT_FALSE(QFileInfo::exists(*WidgetActions::queueFile(base())));
}

TEST_F(WidgetActionsTest, WithoutSignInDataTheTickStillQueuesAndLeavesTheSnapshot)
{
    writeSnapshot();
    // No transport and no saved sign-in data: the tick gives false, yet both local changes must
    // have been made.
    EXPECT_FALSE(tick(qs("t1"), nullptr));
    EXPECT_EQ(WidgetActions::queued(base()), QStringList{qs("t1")});
    const auto snap = WidgetSnapshot::load(base());
    ASSERT_TRUE(snap);
    ASSERT_EQ(snap->items.size(), 1u);
    EXPECT_EQ(snap->items[0].id, qs("t2"));
    // The tally for the day went from 2 to 1, and the count follows it.
    EXPECT_EQ(snap->count, 1);
}

TEST_F(WidgetActionsTest, TheServerDecidesTheResultWhileTheQueueAndSnapshotStay)
{
    using Script = std::function<void(FakeTransport&)>;
    const JSONValue done = JSONValue::object({});
    // `script` sets the replies, `gets` and `puts` are the requests expected for them, and
    // `sentRevision`, where given, is the revision that the last request must carry.
    struct Case {
        const char* name;
        Script script;
        bool result;
        int gets;
        int puts;
        std::optional<double> sentRevision = std::nullopt;
    };
    // The tick reads the task with GET and sends the revision back with PUT. A 409 starts another
    // round with a fresh GET, for three rounds at most; a 500 ends the tick at once. A revision of
    // 7.9 is sent as 7, while a text or a number beyond 64 bits ends the tick before any PUT.
    const std::vector<Case> cases = {
        {"open", [&](FakeTransport& t) { t.answer(qs("GET"), qs("/tasks"), taskReply(7)); t.answer(qs("PUT"), qs("/tasks/t1"), done); },
            true, 1, 1, 7},
        {"fraction cut", [&](FakeTransport& t) { t.answer(qs("GET"), qs("/tasks"), taskReply(7.9)); t.answer(qs("PUT"), qs("/tasks/t1"), done); },
            true, 1, 1, 7},
        {"empty objects", [](FakeTransport& t) { t.answer(qs("GET"), qs("/tasks"), JSONValue::object({{qs("objects"), JSONValue::array({})}})); },
            false, 1, 0},
        {"no objects", [](FakeTransport& t) { t.answer(qs("GET"), qs("/tasks"), JSONValue::object({})); }, false, 1, 0},
        {"completed already", [](FakeTransport& t) { t.answer(qs("GET"), qs("/tasks"), taskReply(7, true)); }, true, 1, 0},
        {"revision as text", [](FakeTransport& t) { t.answer(qs("GET"), qs("/tasks"), taskReply(qs("7"))); }, false, 1, 0},
        {"revision beyond 64 bits", [](FakeTransport& t) { t.answer(qs("GET"), qs("/tasks"), taskReply(1e30)); }, false, 1, 0},
        {"two conflicts", [&](FakeTransport& t) {
             // Revisions 7 and 8 meet a conflict and the third round reads 9. That the last PUT
             // carries 9 shows that each round uses the revision it has just read.
             for (int i = 0; i < 2; ++i) {
                 t.answer(qs("GET"), qs("/tasks"), taskReply(7 + i));
                 t.answerStatus(qs("PUT"), qs("/tasks/t1"), 409);
             }
             t.answer(qs("GET"), qs("/tasks"), taskReply(9));
             t.answer(qs("PUT"), qs("/tasks/t1"), done);
         }, true, 3, 3, 9},
        {"three conflicts", [](FakeTransport& t) {
             // A conflict on the GET uses up a round too, so there are three GETs but just two
             // PUTs.
             t.answerStatus(qs("GET"), qs("/tasks"), 409);
             for (int i = 0; i < 2; ++i) {
                 t.answer(qs("GET"), qs("/tasks"), taskReply(7));
                 t.answerStatus(qs("PUT"), qs("/tasks/t1"), 409);
             }
         }, false, 3, 2},
        {"server error", [](FakeTransport& t) { t.answer(qs("GET"), qs("/tasks"), taskReply(7)); t.answerStatus(qs("PUT"), qs("/tasks/t1"), 500); },
            false, 1, 1},
    };
    for (const auto& c : cases) {
        // A new folder for each case, or the id queued by the case before would satisfy the queue
        // check below.
        QTemporaryDir caseDir;
        auto server = std::make_shared<FakeTransport>();
        c.script(*server);
        const bool result = blockOn(WidgetActions::complete(qs("t1"), caseDir.path(), server, &secrets));
        EXPECT_EQ(result, c.result) << c.name;
        int gets = 0, puts = 0;
        for (const auto& request : server->requests) {
            if (request.method == u"GET") {
                ++gets;
                // A single id goes out as a plain text under "ids", not as an array.
                EXPECT_EQ(request.body, JSONValue::object({{qs("ids"), qs("t1")}})) << c.name;
            } else {
                ++puts;
                EXPECT_EQ(request.path, qs("/tasks/t1")) << c.name;
            }
        }
        EXPECT_EQ(gets, c.gets) << c.name;
        EXPECT_EQ(puts, c.puts) << c.name;
        if (c.sentRevision) {
            // When a revision is expected the last request has to be the PUT, with these two
            // fields and no others.
            EXPECT_EQ(server->requests.back().body,
                JSONValue::object({{qs("revision"), *c.sentRevision}, {qs("completed"), true}})) << c.name;
        }
        EXPECT_EQ(WidgetActions::queued(caseDir.path()), QStringList{qs("t1")}) << c.name;
    }
}

TEST_F(WidgetActionsTest, AnIDIsSentAsOnePathSegment)
{
    auto server = std::make_shared<FakeTransport>();
    server->answer(qs("GET"), qs("/tasks"), taskReply(2));
    server->answer(qs("PUT"), {}, JSONValue::object({}));
    EXPECT_TRUE(tick(qs("../lists/x"), server));
    // The slashes become %2F, so the id stays one segment below /tasks and can't address a list
    // instead.
    EXPECT_EQ(server->requests.back().path, qs("/tasks/..%2Flists%2Fx"));
}

TEST_F(WidgetActionsTest, SignInDataKeepsTheTokenOutOfTheFile)
{
    const WidgetActions::Auth auth{qs("https://tasks.example"), qs("secret-token")};
    WidgetActions::saveAuth(auth, secrets, base());
    QFile file(*WidgetActions::authFile(base()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // An exact match, so any further field in the file fails the test, not just the token.
    EXPECT_EQ(written, QByteArray(R"({"server":"https://tasks.example"})"));
    EXPECT_FALSE(written.contains("secret-token"));
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, QFileDevice::Permissions());
    EXPECT_EQ(blockOn(WidgetActions::loadAuth(base(), secrets)), auth);

    // Equal data writes nothing; the file keeps its time.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-1);
    // Set back by a day, so that a rewrite would show as a newer time. Qt can set the time on an
    // open file only, which is why the close comes after.
    ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    file.close();
    WidgetActions::saveAuth(auth, secrets, base());
    // Compared in whole seconds, since a file system may store the time more coarsely than Qt's
    // milliseconds.
    EXPECT_EQ(QFileInfo(file.fileName()).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());

    WidgetActions::saveAuth(std::nullopt, secrets, base());
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(secrets.size(), 0u);
    EXPECT_FALSE(blockOn(WidgetActions::loadAuth(base(), secrets)));
}

TEST_F(WidgetActionsTest, WithoutASecretStoreTheWidgetGetsNoTokenAndOnlyQueues)
{
    testing::RefusingSecretStore absent(SecretStoreError::Reason::absent);
    // The store's refusal must not come out of saveAuth; it just leaves the widget without a
    // token.
    WidgetActions::saveAuth(WidgetActions::Auth{qs("https://tasks.example"), qs("secret-token")}, absent, base());
    EXPECT_FALSE(blockOn(WidgetActions::loadAuth(base(), absent)));
    EXPECT_FALSE(blockOn(WidgetActions::complete(qs("t1"), base(), nullptr, &absent)));
    EXPECT_EQ(WidgetActions::queued(base()), QStringList{qs("t1")});
}

TEST_F(WidgetActionsTest, UnusableServerAddressesEndTheTickBeforeTheTokenLeaves)
{
    // Plain http to another machine would carry the token in clear.
    for (const char* server : {"http://widget.invalid", "not an address", "ftp://127.0.0.1/", ""}) {
        writeFile("widget-auth.json", QByteArray(R"({"server":")") + server + "\"}");
        // The token is in place for each address, so the address alone is what ends the tick.
        secrets.put(WidgetActions::tokenKey(), qs("secret-token"));
        EXPECT_FALSE(tick(qs("t1"), nullptr)) << server;
    }
    // The token is still in the store from the loop above, so the lack of a "server" key is what
    // makes loadAuth give none.
    writeFile("widget-auth.json", QByteArray(R"({"address":"https://tasks.example"})"));
    EXPECT_FALSE(blockOn(WidgetActions::loadAuth(base(), secrets)));
}

} // namespace
} // namespace tf
