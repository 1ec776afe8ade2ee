/*
 * Tests the network turn: one caller's work holds it at a time, later askers wait in line, and
 * live updates that arrive meanwhile are held until a release finds no asker. The fixture replaces
 * the applier with one that records each update, and callers stop at gates the test opens, so one
 * shared event log shows the exact order of work, updates and handler calls. Later tests run
 * server calls through the same turn and cover errors, offline mode and an engine destroyed with
 * callers waiting.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "testing/sync/SyncEngineFixture.h"
#include "platform/async/Blocking.h"
#include "platform/async/NextTurn.h"
#include "platform/async/OneShot.h"
#include "platform/async/TaskGroup.h"
#include "platform/async/TaskProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace tf {
namespace {

using Update = LiveUpdate;

// Bodies, applier and handler all write to the same event list, so its order is the order in which
// they ran. Each gate holds back one caller, which takes the gate's value as its result.
class SyncEngineTurnTest : public testing::SyncEngineFixture {
protected:
    QStringList events;
    std::vector<OneShot<int>> gates = std::vector<OneShot<int>>(4);

    void SetUp() override
    {
        // The start of the ID picks the outcome: "fail" throws, "walk" answers that a walk is
        // needed, and other names apply without one. Each update is recorded before the throw, so
        // failed ones show in the log too.
        engine->setLiveApplier([this](const Update& update) {
            const QString name = update.objects.front()[QStringLiteral("id")]->stringValue().value_or(QString());
            events << QStringLiteral("apply ") + name;
            if (name.startsWith(QLatin1String("fail")))
                throw std::runtime_error("cannot apply");
            return name.startsWith(QLatin1String("walk"));
        });
        engine->addLiveChangeHandler([this] { events << QStringLiteral("handler"); });
    }

    // A caller whose network work ends when the test opens its gate.
    std::shared_ptr<TaskProbe<int>> ask(std::size_t gate)
    {
        // With the turn free, the body runs up to its gate before this returns; otherwise "start"
        // is logged when the turn reaches it.
        return probe(engine->withNetworkLock([this, gate]() -> QCoro::Task<int> {
            events << QStringLiteral("start %1").arg(gate);
            const int value = co_await gates[gate];
            events << QStringLiteral("end %1").arg(gate);
            co_return value;
        }));
    }

    bool live(const char* id)
    {
        // False has several meanings: the update was held, it was dropped offline, or it was
        // applied and needs no walk. The tests tell them apart by the queue and the event log.
        return engine->applyLive({JSONValue::object({{"id", id}})}, std::nullopt);
    }
};

// Two updates arrive while the first caller holds the turn and two more wait. They stay held
// through three hand-offs and go in at the fourth release, the first with nobody waiting.
TEST_F(SyncEngineTurnTest, AskersGetTheTurnInAskOrderAndHeldLiveUpdatesWaitForTheLastRelease)
{
    auto first = ask(0);
    auto second = ask(1);
    auto third = ask(2);
    EXPECT_FALSE(live("walk-1"));
    EXPECT_FALSE(live("plain-2"));
    EXPECT_EQ(engine->networkWaiterCount(), 2u);
    EXPECT_EQ(engine->queuedLive().size(), 2u);

    gates[0].resolve(10);
    EXPECT_TRUE(engine->networkBusy()) << "the turn passes straight to the next asker";
    auto fourth = ask(3); // asks after the hand-off, so it queues behind the third
    // The third caller's gate opens before it has the turn. The value is kept, so once the second
    // ends, the third starts and finishes without stopping.
    gates[2].resolve(30);
    EXPECT_FALSE(third->done()) << "the third may not run before the second";
    gates[1].resolve(20);
    gates[3].resolve(40);

    ASSERT_TRUE(first->done() && second->done() && third->done() && fourth->done());
    EXPECT_EQ(first->value() + second->value() + third->value() + fourth->value(), 100);
    // Two held updates are few enough to go in at the release itself. The first asked for a walk,
    // so the handler is called once, after both.
    EXPECT_EQ(events, QStringList({"start 0", "end 0", "start 1", "end 1", "start 2", "end 2", "start 3", "end 3",
                                   "apply walk-1", "apply plain-2", "handler"}));
    EXPECT_FALSE(engine->networkBusy());
    EXPECT_TRUE(engine->queuedLive().empty());
}

// A failed update counts as needing a walk, so it leads to the handler call just as a "walk" one
// does, and it doesn't keep the next update from being tried.
TEST_F(SyncEngineTurnTest, HeldUpdatesAreAllTriedAndTheHandlerIsToldOnceWhenOneFailedOrAskedForAWalk)
{
    struct Case {
        const char* name;
        std::vector<const char*> updates;
        bool handler;
    };
    const Case cases[] = {
        {"first fails, second needs no walk", {"fail-1", "plain-2"}, true},
        {"two that need a walk", {"walk-1", "walk-2"}, true},
        {"none needs a walk", {"plain-1", "plain-2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // A gate opens once, so each case needs a new one; the opened one would let the holder
        // finish before any update was held.
        gates[0] = OneShot<int>();
        auto holder = ask(0);
        for (const char* id : c.updates)
            live(id);
        gates[0].resolve(1);
        ASSERT_TRUE(holder->done());
        EXPECT_EQ(holder->value(), 1) << "a failing update never reaches the holder";
        QStringList expected = {"start 0", "end 0"};
        for (const char* id : c.updates)
            expected << QStringLiteral("apply ") + QString::fromLatin1(id);
        if (c.handler)
            expected << QStringLiteral("handler");
        EXPECT_EQ(events, expected);
        EXPECT_FALSE(engine->networkBusy());
    }
}

// Lets a test run the event loop for one turn, the step by which a held backlog moves on.
QCoro::Task<void> oneTurn()
{
    co_await nextTurn();
}

TEST_F(SyncEngineTurnTest, ALongBacklogGoesInASliceATimeHoldingTheTurnAndLettingAskersFirst)
{
    // Two updates to a slice, and an hour's budget so that the count ends a slice and not the
    // time. The five updates below are more than the four that may go in at a release, so they
    // wait for the next turn.
    engine->setLiveSlice({2, std::chrono::hours(1)});
    auto holder = ask(0);
    for (const char* id : {"plain-1", "walk-2", "plain-3", "plain-4", "plain-5"})
        live(id);
    gates[0].resolve(1);
    ASSERT_TRUE(holder->done()) << "the holder goes on while the backlog waits";
    EXPECT_EQ(events, QStringList({"start 0", "end 0"})) << "a backlog starts on the next turn";
    EXPECT_TRUE(engine->networkBusy()) << "the backlog holds the turn";
    EXPECT_FALSE(live("plain-6")) << "a newer update waits behind the older ones";
    // Queued while the backlog owns the turn. The waiting backlog looks for askers before it
    // applies anything, so this one runs first and the updates stay held.
    auto asker = ask(1);

    events.clear();
    blockOn(oneTurn());
    EXPECT_EQ(events, QStringList({"start 1"})) << "an asker goes before the backlog, as at any release";
    gates[1].resolve(2);
    // Six updates make three slices of two. The last empties the queue, so it also frees the turn
    // and makes the one handler call, owed since walk-2 in the first slice.
    const QStringList slices[] = {{"apply plain-1", "apply walk-2"}, {"apply plain-3", "apply plain-4"},
        {"apply plain-5", "apply plain-6", "handler"}};
    for (const QStringList& slice : slices) {
        events.clear();
        blockOn(oneTurn());
        EXPECT_EQ(events, slice) << "told once, at the end, of the walk an early slice asked for";
    }
    EXPECT_FALSE(engine->networkBusy());
    EXPECT_TRUE(engine->queuedLive().empty());

    // Three updates may start at the release, but the slice still ends after two, so plain-9 is
    // left for the next turn.
    auto last = ask(2);
    for (const char* id : {"plain-7", "plain-8", "plain-9"})
        live(id);
    events.clear();
    gates[2].resolve(3);
    EXPECT_EQ(events, QStringList({"end 2", "apply plain-7", "apply plain-8"})) << "a handful starts at the release";
    // The waiting backlog holds the engine weakly, so letting the engine go here leaves it nothing
    // to apply to, and plain-9 is dropped.
    engine.reset();
    events.clear();
    blockOn(oneTurn());
    EXPECT_TRUE(events.isEmpty()) << "an engine let go applies nothing more";
}

TEST_F(SyncEngineTurnTest, AFailedHeldUpdateIsLogged)
{
    QStringList lines;
    engine->addLogger([&](const QString& line) { lines << line; });
    // The update has to be held, since the log line expected here belongs to one that fails while
    // the turn is being released.
    auto holder = ask(0);
    live("fail-1");
    gates[0].resolve(1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("live: "))) << lines[0].toStdString();
}

TEST_F(SyncEngineTurnTest, AFailingBodyPassesItsErrorOnAndFreesTheTurn)
{
    auto failing = probe(engine->withNetworkLock([]() -> QCoro::Task<int> {
        throw EngineError::invalid(QStringLiteral("no"));
        // Not reached, but the keyword makes the lambda a coroutine, so the throw ends up in its
        // task and not in the call that starts it.
        co_return 0;
    }));
    ASSERT_TRUE(failing->done());
    try {
        failing->rethrow();
        ADD_FAILURE() << "the body's error must come back";
    } catch (const EngineError& e) {
        EXPECT_EQ(e, EngineError::invalid(QStringLiteral("no")));
    }
    EXPECT_FALSE(engine->networkBusy());
    auto next = ask(0);
    EXPECT_EQ(events, QStringList{"start 0"}) << "the next asker gets the turn at once";
    gates[0].resolve(1);
}

// A body that fails after waiting must pass the turn on as a finished one does: the waiter's start
// is the last event as soon as the gate fails.
TEST_F(SyncEngineTurnTest, AFailingBodyWithWaitersHandsTheTurnOn)
{
    auto holder = ask(0);
    auto waiter = ask(1);
    gates[0].fail(std::make_exception_ptr(std::runtime_error("lost")));
    EXPECT_TRUE(holder->failed());
    EXPECT_EQ(events.back(), QStringLiteral("start 1"));
    gates[1].resolve(2);
    EXPECT_EQ(waiter->value(), 2);
}

// With the turn free, the caller gets the applier's answer directly, so the handler has nothing to
// tell it.
TEST_F(SyncEngineTurnTest, ALiveUpdateWhileTheTurnIsFreeIsAppliedAtOnceWithItsAnswer)
{
    EXPECT_TRUE(live("walk-1"));
    EXPECT_FALSE(live("plain-2"));
    EXPECT_EQ(events, QStringList({"apply walk-1", "apply plain-2"})) << "no handler call outside a release";
}

TEST_F(SyncEngineTurnTest, WithoutAnApplierALiveUpdateOwesAWalk)
{
    engine->setLiveApplier({});
    auto fresh = SyncEngine::create(store, server, testing::kMe, clock);
    fresh->setLiveApplier({});
    // With no applier to take the update, the answer is true: a walk has to bring the change in.
    EXPECT_TRUE(fresh->applyLive({JSONValue::object({{"id", "x"}})}, std::nullopt));
    EXPECT_TRUE(fresh->walkOwed());
}

TEST_F(SyncEngineTurnTest, OfflineTheCallHelperSendsNothingAndLiveUpdatesAreDropped)
{
    engine->setOffline(true);
    auto call = probe(engine->serverCall(QStringLiteral("GET"), QStringLiteral("/lists"), JSONValue::object({})));
    // The offline check comes before the turn is asked for, so the call ends at once with its
    // error inside the task.
    ASSERT_TRUE(call->done());
    try {
        call->rethrow();
        ADD_FAILURE() << "offline must throw";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.kind(), EngineError::Kind::Offline);
    }
    EXPECT_TRUE(server->requests.empty());
    EXPECT_FALSE(engine->networkBusy());

    auto writing = probe(engine->serverCallThen<int>(QStringLiteral("POST"), QStringLiteral("/lists"),
                                                     JSONValue::object({}), [](const JSONValue&) { return 1; }));
    EXPECT_TRUE(writing->failed());
    EXPECT_TRUE(server->requests.empty());

    EXPECT_FALSE(live("walk-1"));
    // The turn can still be taken offline. Being offline is checked before the turn is, so the
    // update is dropped, not held, and nothing is applied at the release.
    auto holder = ask(0); // a turn held while offline queues nothing either
    EXPECT_FALSE(live("walk-2"));
    EXPECT_TRUE(engine->queuedLive().empty());
    gates[0].resolve(1);
    EXPECT_EQ(events, QStringList({"start 0", "end 0"}));
}

TEST_F(SyncEngineTurnTest, TheCallHelperSendsOneRequestAndAnswersOrThrowsAfterTheRelease)
{
    server->answer(QStringLiteral("GET"), QStringLiteral("/users"), JSONValue::object({{"objects", JSONValue::array({})}}));
    // An error status reaches the caller as an exception, and the turn must be free after it as
    // after a good reply.
    server->answerStatus(QStringLiteral("POST"), QStringLiteral("/list_memberships"), 403,
                         JSONValue::object({{"error", "forbidden"}}));
    auto answered = probe(engine->serverCall(QStringLiteral("GET"), QStringLiteral("/users"),
                                             JSONValue::object({{"ids", JSONValue::array({"u1"})}})));
    ASSERT_TRUE(answered->done());
    EXPECT_EQ(answered->value(), JSONValue::object({{"objects", JSONValue::array({})}}));
    auto refused = probe(engine->serverCall(QStringLiteral("POST"), QStringLiteral("/list_memberships"),
                                            JSONValue::object({{"email", "a@b.c"}})));
    ASSERT_TRUE(refused->done());
    EXPECT_THROW(refused->rethrow(), ApiError);
    ASSERT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(server->requests[1].method, QStringLiteral("POST"));
    EXPECT_EQ(server->requests[1].path, QStringLiteral("/list_memberships"));
    EXPECT_EQ(server->requests[1].body, JSONValue::object({{"email", "a@b.c"}}));
    EXPECT_FALSE(engine->networkBusy());
}

TEST_F(SyncEngineTurnTest, TheRootIsReadUnderTheTurnAndNothingIsWritten)
{
    const std::optional<std::int64_t> storedBefore = store->rootRevision();
    server->hold(QStringLiteral("GET"), QStringLiteral("/root"));
    // Holding the turn first shows that the root request isn't sent until its caller gets the
    // turn; the held reply then shows what was asked.
    auto holder = ask(0);
    auto root = probe(engine->fetchRoot());
    EXPECT_TRUE(server->requests.empty()) << "the turn comes first";
    gates[0].resolve(1);
    ASSERT_EQ(server->heldCount(), 1u);
    EXPECT_EQ(server->requests[0].body, JSONValue::object({})) << "the whole root, never since a revision";
    // The record is read from the "object" member. Its revision, 41, reaches the caller, while the
    // store's root revision must stay as it was.
    server->held(0).resolve(JSONValue::object(
        {{"object", JSONValue::object({{"type", "root"}, {"id", "r-9"}, {"revision", 41}})}, {"personal", "3"}}));
    ASSERT_TRUE(root->done());
    EXPECT_EQ(root->value().id, QStringLiteral("r-9"));
    EXPECT_EQ(root->value().revision, 41);
    EXPECT_EQ(store->rootRevision(), storedBefore);
    EXPECT_FALSE(engine->networkBusy());
}

TEST_F(SyncEngineTurnTest, AFailedRootReadThrowsAndOfflineNothingIsSent)
{
    // A reply with no "object" member is decoded as an empty value, which fails as a decode error
    // rather than giving an empty root.
    server->answer(QStringLiteral("GET"), QStringLiteral("/root"), JSONValue::object({{"unchanged", true}}));
    auto unreadable = probe(engine->fetchRoot());
    ASSERT_TRUE(unreadable->done());
    EXPECT_THROW(unreadable->rethrow(), RecordDecodeError);
    server->answerStatus(QStringLiteral("GET"), QStringLiteral("/root"), 503, JSONValue::object({}));
    auto refused = probe(engine->fetchRoot());
    ASSERT_TRUE(refused->done());
    EXPECT_THROW(refused->rethrow(), ApiError);
    EXPECT_EQ(server->requests.size(), 2u);

    engine->setOffline(true);
    auto offline = probe(engine->fetchRoot());
    ASSERT_TRUE(offline->done());
    EXPECT_THROW(offline->rethrow(), SyncEngine::EngineError);
    // Still two: the offline call threw before it reached the server.
    EXPECT_EQ(server->requests.size(), 2u);
    EXPECT_FALSE(engine->networkBusy());
}

// The update arrives while the request is out, so it is held. The reply is written while the turn
// is still taken, and the newer update goes in on top of it at the release.
TEST_F(SyncEngineTurnTest, TheWritingFormAppliesALiveUpdateOnlyAfterTheReplyIsWritten)
{
    server->hold(QStringLiteral("POST"), QStringLiteral("/lists/l1/move"));
    auto call = probe(engine->serverCallThen<int>(QStringLiteral("POST"), QStringLiteral("/lists/l1/move"),
                                                  JSONValue::object({}), [this](const JSONValue& reply) {
                                                      events << QStringLiteral("write reply");
                                                      return static_cast<int>(*reply[QStringLiteral("n")]->intValue());
                                                  }));
    EXPECT_FALSE(live("plain-newer"));
    ASSERT_EQ(server->heldCount(), 1u);
    server->held(0).resolve(JSONValue::object({{"n", 7}}));
    ASSERT_TRUE(call->done());
    EXPECT_EQ(call->value(), 7);
    EXPECT_EQ(events, QStringList({"write reply", "apply plain-newer"}));
}

// Covers both kinds of caller: the holder, whose request is already out, and two that still wait
// for the turn. The waiting ones end as soon as the engine goes; the holder is checked after its
// reply comes.
TEST_F(SyncEngineTurnTest, AnEngineDestroyedWhileCallersWaitEndsThemWithAnError)
{
    server->hold(QStringLiteral("POST"), QStringLiteral("/lists/l1/move"));
    bool wrote = false;
    auto holder = probe(engine->serverCallThen<int>(QStringLiteral("POST"), QStringLiteral("/lists/l1/move"),
                                                    JSONValue::object({}), [&](const JSONValue&) {
                                                        wrote = true;
                                                        return 1;
                                                    }));
    auto waiter = ask(0);
    auto caller = probe(engine->serverCall(QStringLiteral("GET"), QStringLiteral("/users"), JSONValue::object({})));
    engine.reset();
    EXPECT_TRUE(waiter->done());
    EXPECT_TRUE(caller->done());
    EXPECT_THROW(waiter->rethrow(), EngineStopped);
    EXPECT_THROW(caller->rethrow(), EngineStopped);
    EXPECT_EQ(events, QStringList()) << "no waiting body ran";

    // The late reply must end the holder with an error and without running its writer, which would
    // be writing for an engine that is gone.
    server->held(0).resolve(JSONValue::object({}));
    ASSERT_TRUE(holder->done());
    EXPECT_THROW(holder->rethrow(), EngineStopped);
    EXPECT_FALSE(wrote) << "a reply for a gone engine is not written";
}

TEST_F(SyncEngineTurnTest, RequestsInFlightUnderOneTurnMayBeAnsweredInAnyOrder)
{
    server->hold(QStringLiteral("GET"), QStringLiteral("/a"));
    server->hold(QStringLiteral("GET"), QStringLiteral("/b"));
    auto transport = server;
    auto both = probe(engine->withNetworkLock([transport]() -> QCoro::Task<std::vector<JSONValue>> {
        std::vector<TaskGroup<JSONValue>::Start> starts;
        for (const char* path : {"/a", "/b"}) {
            starts.push_back([transport, path] {
                return transport->request(QStringLiteral("GET"), QString::fromLatin1(path), JSONValue::object({}));
            });
        }
        // The limit of two lets both requests be out at once, which the held count below relies
        // on.
        QCoro::Task<std::vector<JSONValue>> group = TaskGroup<JSONValue>::run(std::move(starts), 2);
        co_return co_await std::move(group);
    }));
    ASSERT_EQ(server->heldCount(), 2u);
    EXPECT_FALSE(live("plain-1"));
    // The second request is answered first, yet the results come back in the order the requests
    // were listed. The turn isn't released until both are in, so plain-1 stays held past the first
    // reply.
    server->held(1).resolve(JSONValue("b"));
    EXPECT_FALSE(both->done());
    server->held(0).resolve(JSONValue("a"));
    ASSERT_TRUE(both->done());
    EXPECT_EQ(both->value(), (std::vector<JSONValue>{JSONValue("a"), JSONValue("b")}));
    EXPECT_EQ(events, QStringList{"apply plain-1"}) << "the held update waits for the whole operation";
}

} // namespace
} // namespace tf
