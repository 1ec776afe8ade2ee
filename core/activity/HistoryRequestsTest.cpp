// The history reads and restores against a scripted server: what is sent,
// odd replies, failures, offline, the turn, and the walk after a restore.

#include "core/activity/HistoryRequests.h"

#include "core/net/ApiError.h"
#include "core/net/RequestPath.h"
#include "core/sync/EngineStopped.h"
#include "platform/async/TaskProbe.h"
#include "testing/sync/FakeAccount.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using Call = std::function<void(SyncEngine&)>;

// Two entries with the newer one first, so a test that finds "h2" at index 0 shows that the
// reply's order was kept rather than sorted by time.
const JSONValue kLog = JSONValue::parse(R"({"history":[
    {"id":"h2","entity":"task","action":"updated","actor":"Ed","at":"2024-03-09T10:00:01.000Z"},
    {"id":"h1","entity":"task","action":"created","actor":"Ann","at":"2024-03-09T10:00:00.000Z"}]})");

// Runs the operations against the fixture's engine and scripted server. Most tests use blockOn,
// which turns a task's failure into a plain throw; tests about waiting use probe, which leaves
// several tasks in flight at once.
class HistoryRequestsTest : public FakeAccountFixture {
protected:
    std::vector<HistoryEntry> history(HistorySubject subject)
    {
        return blockOn(activity::history(*engine, std::move(subject)));
    }

    // Every operation, each with a request the scripted server answers.
    static std::vector<std::pair<const char*, Call>> allCalls(const QString& id)
    {
        // Four reads and three restores. The closures capture the id by value, so they do not
        // depend on the caller's string, and each blocks until its task ends, so that failures
        // surface from the call itself.
        return {
            {"a to-do's log", [id](SyncEngine& e) { blockOn(activity::history(e, HistorySubject::task(id))); }},
            {"a list's log", [id](SyncEngine& e) { blockOn(activity::history(e, HistorySubject::list(id))); }},
            {"a to-do's objects",
                [id](SyncEngine& e) { blockOn(activity::historyObjects(e, HistorySubject::task(id))); }},
            {"a list's objects",
                [id](SyncEngine& e) { blockOn(activity::historyObjects(e, HistorySubject::list(id))); }},
            {"restore by id", [id](SyncEngine& e) { blockOn(activity::restore(e, id)); }},
            {"restore an entry",
                [id](SyncEngine& e) { blockOn(activity::restore(e, HistoryEntry::fromJSON(JSONValue::object({{"id", id}})))); }},
            {"restore a list", [id](SyncEngine& e) { blockOn(activity::restoreList(e, id, "2024-03-09T10:00:00Z")); }},
        };
    }
};

TEST_F(HistoryRequestsTest, ReadsSendOneGetWithTheirParameterAndKeepTheServersOrder)
{
    struct Case {
        const char* name;
        HistorySubject subject;
        JSONValue body;
    };
    const Case cases[] = {
        {"a to-do", HistorySubject::task("t1"), JSONValue::object({{"task_id", "t1"}})},
        {"a list", HistorySubject::list("l1"), JSONValue::object({{"list_id", "l1"}})},
        // A parameter, not a path: the transport encodes it, so it goes as it is.
        {"an odd id", HistorySubject::task("a/../b?c#d"), JSONValue::object({{"task_id", "a/../b?c#d"}})},
    };
    // Clearing the recorded requests makes requests[0] and the size check refer to this case
    // alone. An answer is scripted before each of the two reads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->requests.clear();
        server->answer("GET", "/history", kLog);
        const std::vector<HistoryEntry> entries = history(c.subject);
        ASSERT_EQ(server->requests.size(), 1u);
        EXPECT_EQ(server->requests[0].method, QStringLiteral("GET"));
        EXPECT_EQ(server->requests[0].path, QStringLiteral("/history"));
        // The transport takes a GET's query parameters in its body argument, so the id is compared
        // here before any encoding.
        EXPECT_EQ(server->requests[0].body, c.body);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].id, QStringLiteral("h2"));
        EXPECT_EQ(entries[1].sentence(), QStringLiteral("Ann "));

        server->answer("GET", "/history", kLog);
        // The raw read must equal the scripted array element for element, with no conversion
        // through HistoryEntry.
        EXPECT_EQ(blockOn(activity::historyObjects(*engine, c.subject)), *kLog["history"]->arrayValue());
        EXPECT_FALSE(engine->networkBusy());
    }
    EXPECT_EQ(sent("/root"), 0) << "reading the log walks nothing";
}

TEST_F(HistoryRequestsTest, MalformedRepliesGiveEmptyOrDefaultEntriesWithoutAnError)
{
    struct Case {
        const char* reply;
        std::vector<QString> ids;
    };
    // The first six replies have no usable elements: an empty array, a missing key, a "history" of
    // the wrong type, or a top level that is no object. The last has four elements and must give
    // four entries; "h2" keeps its id although its time cannot be read.
    const Case cases[] = {
        {R"({"history":[]})", {}},
        {R"({})", {}},
        {R"({"history":{"id":"h1"}})", {}},
        {R"({"history":"h1"})", {}},
        {R"([{"id":"h1"}])", {}},
        {R"(null)", {}},
        // Nothing is dropped: elements that are no objects give default entries.
        {R"({"history":["h1",{"id":"h2","at":"never"},7,null]})", {"", "h2", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        server->answer("GET", "/history", JSONValue::parse(QByteArray(c.reply)));
        std::vector<QString> ids;
        for (const HistoryEntry& entry : history(HistorySubject::task("t1")))
            ids.push_back(entry.id);
        EXPECT_EQ(ids, c.ids);
        server->answer("GET", "/history", JSONValue::parse(QByteArray(c.reply)));
        // The raw read is checked by count alone: the mixed reply must still give 4 values, just
        // as it gives 4 entries above.
        EXPECT_EQ(blockOn(activity::historyObjects(*engine, HistorySubject::list("l1"))).size(), c.ids.size());
    }
}

TEST_F(HistoryRequestsTest, RestoresPostToTheirOwnResourceThenWalk)
{
    // With nothing but the id set, this entry shows that restoring by entry needs no other field.
    HistoryEntry entry;
    entry.id = QStringLiteral("h7");
    struct Case {
        const char* name;
        Call call;
        QString path;
        JSONValue body;
    };
    // The slashes in "../lists/l1" become %2F, which leaves "..%2Flists%2Fl1" as one segment under
    // /history. In "l1?x=1#y" the ?, = and # become %3F, %3D and %23, so no query or fragment
    // begins.
    const Case cases[] = {
        {"one change", [](SyncEngine& e) { blockOn(activity::restore(e, "h1")); }, "/history/h1/restore",
            JSONValue(JSONValue::Object{})},
        {"an entry", [entry](SyncEngine& e) { blockOn(activity::restore(e, entry)); }, "/history/h7/restore",
            JSONValue(JSONValue::Object{})},
        {"a list", [](SyncEngine& e) { blockOn(activity::restoreList(e, "l1", "2024-03-09T10:00:00.123Z")); },
            "/lists/l1/restore", JSONValue::object({{"at", "2024-03-09T10:00:00.123Z"}})},
        // Each id stays one segment: it cannot reach another resource.
        {"an id with a slash", [](SyncEngine& e) { blockOn(activity::restore(e, "../lists/l1")); },
            "/history/..%2Flists%2Fl1/restore", JSONValue(JSONValue::Object{})},
        {"an id with a query", [](SyncEngine& e) { blockOn(activity::restoreList(e, "l1?x=1#y", "t")); },
            "/lists/l1%3Fx%3D1%23y/restore", JSONValue::object({{"at", "t"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->requests.clear();
        // The POST's reply carries an unrelated key to show that its content does not affect the
        // restore.
        server->answer("POST", c.path, JSONValue::parse(R"({"ignored":true})"));
        c.call(*engine);
        ASSERT_FALSE(server->requests.empty());
        EXPECT_EQ(server->requests[0].method, QStringLiteral("POST"));
        EXPECT_EQ(server->requests[0].path, c.path);
        EXPECT_EQ(server->requests[0].body, c.body);
        // Requests were cleared for this case, so the count of 1 means one walk per restore, not a
        // running total.
        EXPECT_EQ(sent("/root"), 1) << "a round with a walk follows";
        EXPECT_EQ(server->unusedSteps(), 0u);
        EXPECT_FALSE(engine->networkBusy());
    }
}

TEST_F(HistoryRequestsTest, EmptyAndDotIdsAreRefusedBeforeAnythingIsSent)
{
    // Two different guards are covered. The reads fail in readLog's own check for an empty id,
    // while the restores fail when RequestPath builds the path, hence the two exception types.
    EXPECT_THROW(history(HistorySubject::task("")), SyncEngine::EngineError);
    EXPECT_THROW(blockOn(activity::historyObjects(*engine, HistorySubject::list(""))), SyncEngine::EngineError);
    for (const char* id : {"", ".", ".."}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(blockOn(activity::restore(*engine, id)), RequestPathError);
        EXPECT_THROW(blockOn(activity::restoreList(*engine, id, "t")), RequestPathError);
    }
    // Both guards run before a request goes out, and a refused call must not leave the turn taken.
    EXPECT_TRUE(server->requests.empty());
    EXPECT_FALSE(engine->networkBusy());
}

TEST_F(HistoryRequestsTest, OfflineEveryOperationThrowsAndSendsNothing)
{
    engine->setOffline(true);
    // The empty id matters here: online it would give notFound or RequestPathError. Getting
    // offline() for it as well proves that the offline check comes first.
    for (const QString& id : {QStringLiteral("h1"), QString()}) {
        for (const auto& [what, call] : allCalls(id)) {
            SCOPED_TRACE(what);
            try {
                call(*engine);
                ADD_FAILURE() << "nothing thrown";
            } catch (const SyncEngine::EngineError& error) {
                // The caught value is compared because EngineError also stands for other failures,
                // such as notFound; checking the type alone would not tell them apart.
                EXPECT_EQ(error, SyncEngine::EngineError::offline());
            }
        }
    }
    EXPECT_TRUE(server->requests.empty());
    EXPECT_FALSE(engine->networkBusy());
}

TEST_F(HistoryRequestsTest, FailedRequestsAreThrownUnchangedWithTheTurnGivenBack)
{
    const JSONValue refusal = JSONValue::parse(R"({"error":"not_restorable"})");
    // Six statuses times seven operations. The turn must be free after each one, or the next call
    // in the loop would have to wait for it.
    for (const std::int64_t status : {401, 403, 404, 422, 429, 500}) {
        for (const auto& [what, call] : allCalls("h1")) {
            SCOPED_TRACE(::testing::Message() << what << " " << status);
            server->requests.clear();
            server->answerStatus("", "", status, refusal);
            try {
                call(*engine);
                ADD_FAILURE() << "nothing thrown";
            } catch (const ApiError& error) {
                // Status and body must both arrive as the server sent them, so that a caller can
                // still read the reason for a refusal.
                EXPECT_EQ(error.status(), status);
                EXPECT_EQ(error.body(), refusal);
            }
            EXPECT_EQ(server->requests.size(), 1u) << "no walk after a refused restore";
            EXPECT_FALSE(engine->networkBusy());
        }
    }
    // Stands for a failure that has no HTTP status. Because the type is local to this test,
    // catching it shows that the engine passes on the original exception instead of wrapping it in
    // one of its own.
    class SocketClosed : public TfError {
    public:
        SocketClosed() : TfError(QStringLiteral("the socket closed")) {}
    };
    for (const auto& [what, call] : allCalls("h1")) {
        SCOPED_TRACE(what);
        server->fail("", "", std::make_exception_ptr(SocketClosed()));
        EXPECT_THROW(call(*engine), SocketClosed);
        EXPECT_FALSE(engine->networkBusy());
    }
    EXPECT_TRUE(ids("tasks").isEmpty()) << "nothing local changed";
}

TEST_F(HistoryRequestsTest, ARestoreWhoseWalkFailsThrowsTheWalksError)
{
    // The POST succeeds and the walk's first request fails, which separates a refused restore from
    // one that took effect but whose rows did not arrive.
    server->answer("POST", "/history/h1/restore");
    account.failWith("/root", 503);
    try {
        blockOn(activity::restore(*engine, "h1"));
        ADD_FAILURE() << "nothing thrown";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 503);
    }
    // The two paths in this order show that the restore had been sent before the 503 was thrown.
    EXPECT_EQ(paths(*server), (QStringList{"/history/h1/restore", "/root"}));
    EXPECT_FALSE(engine->networkBusy());
}

TEST_F(HistoryRequestsTest, TwoLoadsRunOneAfterTheOtherAndARestoreGivesTheTurnBackBeforeItsWalk)
{
    // Held requests stay open until the test resolves them. The indices of held() follow the order
    // of sending: 0 and 1 are these loads, 2 is the restore's POST and 3 is the third load.
    server->hold("GET", "/history");
    server->hold("GET", "/history");
    auto first = probe(activity::history(*engine, HistorySubject::task("t1")));
    auto second = probe(activity::history(*engine, HistorySubject::list("l1")));
    ASSERT_EQ(server->requests.size(), 1u) << "the second waits for the turn";
    EXPECT_EQ(engine->networkWaiterCount(), 1u);

    // Resolving the reply finishes the first task and passes the turn on, so the second request is
    // already out when the next lines check for it.
    server->held(0).resolve(kLog);
    ASSERT_TRUE(first->done());
    EXPECT_EQ(first->value().size(), 2u);
    ASSERT_EQ(server->requests.size(), 2u) << "sent only once the first reply was read";
    EXPECT_EQ(server->requests[1].body, JSONValue::object({{"list_id", "l1"}}));

    // A restore asked for meanwhile waits behind the second load; its walk
    // queues behind a load asked for while the POST was out.
    server->hold("POST", "/history/h1/restore");
    auto restoring = probe(activity::restore(*engine, "h1"));
    // An empty log ends the second load and gives the turn to the waiting restore, whose POST
    // becomes the third request.
    server->held(1).resolve(JSONValue::object({{"history", JSONValue::array({})}}));
    ASSERT_TRUE(second->done());
    EXPECT_TRUE(second->value().empty());
    ASSERT_EQ(server->requests.size(), 3u);
    // This load is asked for while the POST is still open, so it queues before the walk, which
    // asks for the turn only after the POST has been answered.
    server->hold("GET", "/history");
    auto third = probe(activity::history(*engine, HistorySubject::task("t1")));
    server->held(2).resolve(JSONValue::object({}));
    EXPECT_EQ(paths(*server), (QStringList{"/history", "/history", "/history/h1/restore", "/history"}))
        << "the walk waits for the load that asked first";
    // Ending the third load frees the turn for the walk, so both tasks finish from this one reply.
    server->held(3).resolve(kLog);
    ASSERT_TRUE(third->done() && restoring->done());
    // A probe that is done may have ended with an exception; rethrow makes such a failure visible
    // to the test.
    restoring->rethrow();
    EXPECT_EQ(sent("/root"), 1);
    EXPECT_FALSE(engine->networkBusy());
}

TEST_F(HistoryRequestsTest, AnEngineGoneDuringARequestEndsItsCallersWithEngineStopped)
{
    server->hold("GET", "/history");
    // The first task has its GET out and the second is still queued for the turn. Losing the
    // engine must end both, but at different moments.
    auto reading = probe(activity::history(*engine, HistorySubject::task("t1")));
    auto waiting = probe(activity::restore(*engine, "h1"));
    engine.reset();
    ASSERT_TRUE(waiting->done()) << "a caller waiting for the turn ends at once";
    EXPECT_THROW(waiting->rethrow(), EngineStopped);
    // The task whose request was out ends when its reply arrives. A good reply still gives
    // EngineStopped, since the engine that would handle it is gone.
    server->held(0).resolve(kLog);
    ASSERT_TRUE(reading->done());
    EXPECT_THROW(reading->rethrow(), EngineStopped);

    // A restore whose POST is out when the engine goes walks nothing.
    engine = SyncEngine::create(store, server, kMe, clock);
    // The server is shared by both engines and keeps counting held requests, so this POST is
    // held(1) although it is the new engine's first.
    server->hold("POST", "/lists/l1/restore");
    auto restoring = probe(activity::restoreList(*engine, "l1", "t"));
    engine.reset();
    server->held(1).resolve(JSONValue::object({}));
    ASSERT_TRUE(restoring->done());
    EXPECT_THROW(restoring->rethrow(), EngineStopped);
    // There is no "/history/h1/restore" because that restore was still waiting for the turn, and
    // no "/root" because the second restore ended before its walk.
    EXPECT_EQ(paths(*server), (QStringList{"/history", "/lists/l1/restore"}));
    EXPECT_TRUE(ids("tasks").isEmpty());
}

} // namespace
} // namespace tf::testing
