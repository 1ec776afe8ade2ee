/*
 * Exercises how the engine takes in server changes while running, against a small seeded store
 * whose revisions make each expected step easy to follow. Some tests call applyLive directly;
 * others start the listening task and push messages through a fake feed, which the engine obtains
 * from a fake source. An update either lands in place or leaves a walk owed, and the tests tell
 * the two apart by stored revisions, counts, log lines and handler calls. The fixture's feed and
 * source are shared with the engine, so a test that listens again must first put a fresh feed in
 * place.
 */
#include "core/sync/SyncEngine.h"

#include "core/sync/LiveRevisions.h"
#include "testing/sync/ServerObjectFixture.h"
#include "platform/async/AsyncQueue.h"
#include "platform/async/Blocking.h"
#include "platform/async/OneShot.h"
#include "platform/async/TaskProbe.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace testing;

// A feed the test writes into; counts how often it was read.
class FakeFeed final : public LiveFeed {
public:
    AsyncQueue<PhoenixClient::Message> queue;
    int reads = 0;
    bool cancelled = false;

    QCoro::Task<std::optional<PhoenixClient::Message>> next() override
    {
        ++reads;
        co_return co_await queue.next();
    }
    void cancel() override
    {
        cancelled = true;
        // The flag is set before the queue is finished, so whatever the finish wakes already sees
        // the cancellation.
        queue.finish();
    }
    void send(const char* event, JSONValue payload)
    {
        queue.push({QStringLiteral("user:") + kMe, QString::fromLatin1(event), std::move(payload)});
    }
};

// Hands out the test's feed of the moment, for the user's channel only.
class FakeSource final : public LiveSource {
public:
    explicit FakeSource(const std::shared_ptr<FakeFeed>& feed) : feed_(feed) {}
    std::shared_ptr<LiveFeed> listen(const QString& topic) override
    {
        EXPECT_EQ(topic, QStringLiteral("user:") + kMe);
        return feed_;
    }

private:
    // A reference to the fixture's pointer, not a copy: when a test assigns a new feed, the next
    // listen() hands out that one. The referenced pointer must therefore outlive this source.
    const std::shared_ptr<FakeFeed>& feed_;
};

JSONValue revisionEntry(const char* type, const char* id, std::int64_t revision)
{
    return JSONValue::object({{"type", type}, {"id", id}, {"revision", revision}});
}

// A store with root "r1" at 41, list "l1" at 7 and to-do "t1" at 5.
class SyncEngineLive : public ServerObjectFixture {
protected:
    QStringList lines;
    int handlerCalls = 0;
    // Must stay declared before source, which binds a reference to this member when it is
    // constructed.
    std::shared_ptr<FakeFeed> feed = std::make_shared<FakeFeed>();
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>(feed);

    void SetUp() override { seed(); }

    // Looping tests call this again after startOver(). It does not reset lines or handlerCalls, so
    // such a test clears whichever of them it goes on to check.
    void seed()
    {
        put(RootRecord(qs("r1"), 41));
        put(makeList(qs("l1"), 7));
        put(makeMembership(qs("m1"), kMe, qs("l1")));
        put(makeTask(qs("t1"), qs("l1"), 5));
        engine->addLogger([this](const QString& line) { lines << line; });
        engine->addLiveChangeHandler([this] { ++handlerCalls; });
    }

    // The to-do one step on, retitled.
    static JSONValue taskAt(std::int64_t revision, const char* title)
    {
        TaskRecord task = makeTask(qs("t1"), qs("l1"), revision);
        task.title = qs(title);
        return wire(task);
    }

    // Root, list and to-do each one step on, with the to-do itself.
    static JSONValue::Array stepRevisions(std::int64_t root = 42, std::int64_t task = 6)
    {
        // With the defaults this is 41 to 42, 7 to 8 and 5 to 6. The list's step is fixed; a test
        // breaks the sequence by passing another root or task, such as 7 for the to-do.
        return {revisionEntry("root", "r1", root), revisionEntry("list", "l1", 8),
                revisionEntry("task", "t1", task)};
    }

    // True means the update leaves a walk to do. False means it does not, which covers an update
    // written in place and also one dropped while offline.
    bool live(std::vector<JSONValue> objects, std::optional<JSONValue> revisions)
    {
        return engine->applyLive(std::move(objects), std::move(revisions));
    }

    // Dereferences the result of the lookup, so "t1" must be in the store.
    TaskRecord storedTask() { return *store->read([](sql::Handle& h) { return Store::find<TaskRecord>(qs("t1"), h); }); }

    // Without revisions the payload has no such member at all, rather than one holding null.
    static JSONValue change(JSONValue::Array objects, std::optional<JSONValue::Array> revisions)
    {
        JSONValue::Object payload{{qs("objects"), JSONValue(std::move(objects))}};
        if (revisions)
            payload.emplace(qs("revisions"), JSONValue(std::move(*revisions)));
        return JSONValue(std::move(payload));
    }
};

TEST_F(SyncEngineLive, OneStepOfRootListAndToDoIsWrittenInPlace)
{
    EXPECT_FALSE(live({taskAt(6, "Paint the door")}, JSONValue(stepRevisions())));

    EXPECT_EQ(storedTask().title, qs("Paint the door"));
    EXPECT_EQ(revision(EntityType::task, qs("t1")), 6);
    EXPECT_EQ(revision(EntityType::list, qs("l1")), 8);
    EXPECT_EQ(revision(EntityType::root, qs("r1")), 42);
    // One update applied and none walked: the pair counts updates, not the three revisions that
    // came with it.
    EXPECT_EQ(engine->liveCounts(), (LiveCounts{1, 0}));
    EXPECT_TRUE(engine->liveWalkReasons().empty());
    EXPECT_EQ(lines.last(), qs("live: applied 1 objects, 3 revisions, no walk"));
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(SyncEngineLive, WhatCannotBeWrittenInPlaceIsMarkedStaleAndCountedNormalised)
{
    struct Case {
        const char* name;
        std::function<void()> before;
        JSONValue::Array revisions;
        const char* reason;
        const char* counted;
    };
    // The to-do is stored at 5. In the first case the step to 6 fits but a queued edit stands in
    // the way; in the second 7 skips 6; in the third the to-do's step fits but nothing says where
    // the root now stands.
    const std::vector<Case> cases{
        {"queued change", [this] { seedPending(EntityType::task, qs("t1"), PendingKind::update); }, stepRevisions(),
         "task t1 has local changes", "task tN has local changes"},
        {"two steps", [] {}, stepRevisions(42, 7), "task t1 at 5, now 7", "task tN at N, now N"},
        {"no root entry", [] {}, {revisionEntry("task", "t1", 6)}, "no root", "no root"},
    };
    for (const Case& c : cases) {
        startOver();
        seed();
        lines.clear();
        c.before();
        EXPECT_TRUE(live({taskAt(6, "Paint the door")}, JSONValue(c.revisions))) << c.name;

        EXPECT_TRUE(lines.contains(qs("live: walk (") + qs(c.reason) + qs(")"))) << c.name;
        EXPECT_EQ(engine->liveCounts(), (LiveCounts{0, 1})) << c.name;
        // Reasons are counted under their normalised text, so the same kind of walk on different
        // rows adds to one entry, while the log line above keeps the real id and numbers.
        EXPECT_EQ(engine->liveWalkReasons(), (std::map<QString, std::int64_t>{{qs(c.counted), 1}})) << c.name;
        EXPECT_TRUE(engine->walkOwed()) << c.name;
        // The user's edit is never overwritten; the place is left to the walk.
        EXPECT_EQ(revision(EntityType::root, qs("r1")), -1) << c.name;
        // The list goes stale in the third case too, although its revisions name only the to-do.
        EXPECT_EQ(revision(EntityType::list, qs("l1")), -1) << c.name;
        // Only a row with a queued edit is sure to keep its title; elsewhere a walking update may
        // still lay its content over the row.
        if (std::string(c.name) == "queued change") {
            EXPECT_EQ(storedTask().title, makeTask(qs("t1"), qs("l1")).title) << c.name;
        }
    }
}

// The server's echo of our own push, with the user's next edit of the same
// to-do already queued: whether it lands while the push is out or after its
// answer, the answer holds its revision, so it walks nothing and leaves the
// next edit alone.
TEST_F(SyncEngineLive, OurOwnEchoBesideANewerQueuedEditWalksNothing)
{
    for (bool whileOut : {true, false}) {
        // A new transport each round, so that held(0) below is this round's own PUT.
        server = std::make_shared<FakeTransport>();
        startOver();
        seed();
        handlerCalls = 0;
        const auto edit = [this](const char* title) {
            engine->tasks().updateTask(qs("t1"), [title](TaskRecord& t) { t.title = qs(title); });
        };
        edit("Pushed");
        // Held before the push starts, so the request stays out while the next edit and, in the
        // first round, the echo arrive.
        server->hold(qs("PUT"), qs("/tasks/t1"));
        auto pass = probe(engine->pushPending());
        // Queued after the push took "Pushed", so it is a separate change that the answer must not
        // settle.
        edit("Next");
        const auto echo = [this] { return live({taskAt(6, "Pushed")}, JSONValue(stepRevisions())); };
        if (whileOut) {
            EXPECT_FALSE(echo());
        }
        // The answer carries the same revision 6 as the echo. Whichever comes second finds the
        // to-do already at 6 and must not take that for a gap.
        server->held(0).resolve(JSONValue::object({{"object", taskAt(6, "Pushed")}}));
        ASSERT_TRUE(pass->done());
        pass->value();
        if (!whileOut) {
            EXPECT_FALSE(echo());
        }

        EXPECT_EQ(engine->liveCounts(), (LiveCounts{1, 0})) << whileOut;
        EXPECT_EQ(revision(EntityType::root, qs("r1")), 42) << whileOut;
        EXPECT_EQ(revision(EntityType::list, qs("l1")), 8) << whileOut;
        EXPECT_EQ(revision(EntityType::task, qs("t1")), 6) << whileOut;
        // The revision moves on to 6 while the title stays the user's: the server's "Pushed" is
        // older than the edit still pending.
        EXPECT_EQ(storedTask().title, qs("Next")) << whileOut;
        EXPECT_TRUE(store->pending(EntityType::task, qs("t1"))) << whileOut;
        EXPECT_EQ(handlerCalls, 0) << whileOut;
    }
}

TEST_F(SyncEngineLive, AFailingWriteRollsBackTheWholeUpdate)
{
    // A to-do without its list cannot be decoded: the root's bump goes too.
    const JSONValue broken = without(taskAt(6, "Broken"), qs("list_id"));
    EXPECT_ANY_THROW(live({broken}, JSONValue(stepRevisions())));
    // Back at the seeded 41, not at the stale mark -1: a direct call throws and leaves the store
    // untouched. Through the listening task the same failure ends in a walk instead.
    EXPECT_EQ(revision(EntityType::root, qs("r1")), 41);
    EXPECT_EQ(revision(EntityType::task, qs("t1")), 5);
}

TEST_F(SyncEngineLive, WithoutRevisionsAWalkIsOwedAndNothingCounted)
{
    EXPECT_TRUE(live({taskAt(9, "Later")}, std::nullopt));
    EXPECT_EQ(engine->liveCounts(), (LiveCounts{0, 0}));
    EXPECT_TRUE(engine->liveWalkReasons().empty());
    // The content at 9 brings no revision with it, so the to-do stays at 5 while the root is
    // marked stale.
    EXPECT_EQ(revision(EntityType::task, qs("t1")), 5);
    EXPECT_EQ(revision(EntityType::root, qs("r1")), -1);
}

TEST_F(SyncEngineLive, TakenCountsAddTheRoundsWalkReasonsAndStartAgainFromZero)
{
    live({taskAt(6, "One")}, JSONValue(stepRevisions()));
    // The first update left the root at 42, so 50 is a gap and marks it stale at -1. The next one
    // is then measured from -1 to 60, and both reasons normalise to the same text, giving a count
    // of 2.
    live({}, JSONValue(JSONValue::Array{revisionEntry("root", "r1", 50)}));
    live({}, JSONValue(JSONValue::Array{revisionEntry("root", "r1", 60)}));

    const TakenLiveCounts first = engine->takeLiveCounts();
    EXPECT_EQ(first.applied, 1);
    EXPECT_EQ(first.walked, 2);
    EXPECT_EQ(first.reasons, (std::map<QString, std::int64_t>{{qs("root rN at N, now N"), 2}}));
    // Taking the counts also resets them, so a second take equals a default value.
    EXPECT_EQ(engine->takeLiveCounts(), TakenLiveCounts{});
    EXPECT_TRUE(engine->walkWhy().empty());
}

TEST_F(SyncEngineLive, ReasonsLoseTheirIdsAndNumbers)
{
    // A whole UUID collapses to a single N, and a minus sign goes with its number. Text without
    // digits stays as it is.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"task 0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b at -1, now 12", "task N at N, now N"},
        {"no list l9", "no list lN"},
        {"a list_membership", "a list_membership"},
    };
    for (const auto& [reason, normalised] : cases)
        EXPECT_EQ(SyncEngine::normalisedReason(qs(reason)), qs(normalised)) << reason;
}

TEST_F(SyncEngineLive, UpdatesHeldByTheTurnApplyInArrivalOrderAtItsRelease)
{
    for (bool oneWalks : {false, true}) {
        startOver();
        seed();
        handlerCalls = 0;
        blockOn(engine->startLiveUpdates(source));
        OneShot<int> gate;
        // The lock is held until the gate resolves, so both messages sent meanwhile have to queue.
        auto push = probe(engine->withNetworkLock([&gate]() -> QCoro::Task<int> { co_return co_await gate; }));
        feed->send("change", change({taskAt(6, "First")}, stepRevisions()));
        // After the first update the root is at 42, so 43 is the next step and 99 is a gap. The
        // to-do's 7 follows 6 in both rounds, which shows the order matters: applied first, it
        // would be two steps from 5.
        JSONValue::Array second{revisionEntry("root", "r1", oneWalks ? 99 : 43), revisionEntry("task", "t1", 7)};
        feed->send("change", change({taskAt(7, "Second")}, second));
        EXPECT_EQ(engine->queuedLive().size(), 2u);
        EXPECT_EQ(revision(EntityType::task, qs("t1")), 5);

        gate.resolve(1);
        EXPECT_TRUE(push->done());
        EXPECT_TRUE(engine->queuedLive().empty());
        // A walking update still lays its content over the row, without its revision.
        EXPECT_EQ(storedTask().title, qs("Second")) << oneWalks;
        // In the walking round the to-do keeps the 6 of the first update, so the new title does
        // not pass for a completed step.
        EXPECT_EQ(revision(EntityType::task, qs("t1")), oneWalks ? 6 : 7) << oneWalks;
        EXPECT_EQ(engine->liveCounts(), (LiveCounts{oneWalks ? 1 : 2, oneWalks ? 1 : 0})) << oneWalks;
        EXPECT_EQ(handlerCalls, oneWalks ? 1 : 0) << oneWalks;
        engine->stopLiveUpdates();
        // Stopping finished the old feed's queue. The source picks up this replacement through its
        // reference.
        feed = std::make_shared<FakeFeed>();
    }
}

TEST_F(SyncEngineLive, TheTaskAppliesTellsTheHandlerAndAnnouncesAccountChanges)
{
    int account = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&AccountChanges::shared(), &AccountChanges::tfAccountChanged, [&account] { ++account; });
    blockOn(engine->startLiveUpdates(source));
    EXPECT_TRUE(engine->isListening());

    feed->send("change", change({taskAt(6, "Live")}, stepRevisions()));
    EXPECT_EQ(storedTask().title, qs("Live"));
    EXPECT_EQ(handlerCalls, 0);
    EXPECT_EQ(account, 0);

    feed->send("change", change({}, std::nullopt));
    // A change with neither objects nor revisions is announced as an account change and also owes
    // a walk, hence one call of each.
    EXPECT_EQ(account, 1);
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_TRUE(engine->walkOwed());

    // A broken update is rolled back and owes a walk; the task goes on.
    feed->send("change", change({without(taskAt(7, "Broken"), qs("list_id"))},
                                JSONValue::Array{revisionEntry("root", "r1", 43), revisionEntry("task", "t1", 7)}));
    EXPECT_EQ(handlerCalls, 2);
    // Still the 6 of the first message, because the broken update's 7 was rolled back.
    EXPECT_EQ(revision(EntityType::task, qs("t1")), 6);

    // Defects of the payload are walks, never the end of the task.
    feed->send("change", JSONValue("not an object"));
    feed->send("ping", JSONValue::object({}));
    EXPECT_EQ(handlerCalls, 3);
    EXPECT_EQ(account, 1);
    EXPECT_TRUE(lines.contains(qs("live: ")));

    engine->stopLiveUpdates();
    EXPECT_TRUE(feed->cancelled);
    EXPECT_FALSE(engine->isListening());
    // The shared AccountChanges object outlives this test, and the connected lambda refers to a
    // local variable, so the connection must not remain.
    QObject::disconnect(counting);
}

TEST_F(SyncEngineLive, OfflineChangesAreDroppedButRemindersStillArrive)
{
    std::vector<JSONValue> reminders;
    engine->addReminderHandler([&](const JSONValue& payload) { reminders.push_back(payload); });
    blockOn(engine->startLiveUpdates(source));
    engine->setOffline(true);

    feed->send("change", change({taskAt(6, "Dropped")}, stepRevisions()));
    // False although nothing was applied: being offline is not a reason to owe a walk. The change
    // is not queued for later either.
    EXPECT_FALSE(live({taskAt(6, "Dropped")}, JSONValue(stepRevisions())));
    EXPECT_EQ(revision(EntityType::task, qs("t1")), 5);
    EXPECT_TRUE(engine->queuedLive().empty());
    EXPECT_EQ(engine->liveCounts(), (LiveCounts{0, 0}));

    feed->send("reminder", JSONValue::object({{"title", "Call Ann"}}));
    // A title that is not a string is logged as "?", yet the payload still reaches the handler.
    feed->send("reminder", JSONValue::object({{"title", 3}}));
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({qs("reminder: Call Ann"), qs("reminder: ?")}));
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_EQ(reminders.front(), JSONValue::object({{"title", "Call Ann"}}));
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(SyncEngineLive, ASecondStartReplacesTheFirstAndAGoneEngineStopsListening)
{
    blockOn(engine->startLiveUpdates(source));
    // Keeps the replaced feed alive so its cancellation can be checked once the member points
    // elsewhere.
    const std::shared_ptr<FakeFeed> first = feed;
    feed = std::make_shared<FakeFeed>();
    blockOn(engine->startLiveUpdates(source));
    EXPECT_TRUE(first->cancelled);
    EXPECT_FALSE(feed->cancelled);

    const std::shared_ptr<FakeFeed> last = feed;
    engine.reset();
    EXPECT_TRUE(last->cancelled);
    // Sent after the engine is gone: it must reach neither the destroyed engine nor the handler,
    // which was registered with it.
    last->send("change", change({}, std::nullopt));
    EXPECT_EQ(handlerCalls, 0);
}

} // namespace
} // namespace tf
