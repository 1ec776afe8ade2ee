// The sync round against a fake account: why it walks, what it counts, and
// how push failures and a failed walk end it.

#include "testing/sync/FakeAccount.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;

// Must match the line syncRound logs when it has no reason to walk, word for word.
const QString noWalk = QStringLiteral("sync: pushed, no walk (changes come back with their revisions)");

// L1 and the user's membership exist only in the account at first; the store gets the list from a
// walk or from queueTask.
class SyncEngineRound : public FakeAccountFixture {
protected:
    void SetUp() override
    {
        FakeAccountFixture::SetUp();
        account.put(makeList(qs("L1"), 7));
        account.put(makeMembership(qs("m1"), kMe, qs("L1"), 7));
    }

    void sync(bool walk = false) { blockOn(engine->sync(walk)); }
    // A to-do made offline, so that the next push sends its create.
    void queueTask()
    {
        // After a sync the list is already stored; otherwise it is put in by hand so the to-do has
        // one to belong to.
        if (!revision(EntityType::list, qs("L1")))
            put(makeList(qs("L1"), 7));
        engine->tasks().createTask(qs("L1"), qs("Milk"), {});
    }
    // Gives the status of the ApiError that run throws, or 0 when it throws nothing; any other
    // exception passes through and fails the test.
    std::int64_t status(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const ApiError& error) {
            return error.status();
        }
        return 0;
    }
};

TEST_F(SyncEngineRound, EachReasonIsCountedAndLogged)
{
    // The before step brings a new engine into the state under test; an empty reason means the
    // round must not walk.
    struct Case {
        const char* name;
        std::function<void()> before;
        bool walk;
        std::optional<QString> reason;
    };
    const Case cases[] = {
        {"a new engine owes a walk", [] {}, false, qs("owed")},
        {"asked wins over owed", [] {}, true, qs("asked")},
        {"asked", [this] { sync(); }, true, qs("asked")},
        {"no root row", [this] {
             sync();
             testing::clearTables(*store, {"roots"});
         }, false, qs("wet")},
        {"a stale root", [this] {
             sync();
             store->write([](sql::Handle& h) { Store::markRootStale(h); });
         }, false, qs("wet")},
        {"nothing due", [this] { sync(); }, false, std::nullopt},
    };
    for (const Case& c : cases) {
        startOver();
        c.before();
        // Added after the preparation, whose own sync would otherwise fill the lines. The counters
        // below are compared as differences for the same reason.
        engine->addLogger([this](const QString& line) { lines << line; });
        lines.clear();
        server->requests.clear();
        const std::int64_t walks = engine->walkCount();
        const std::int64_t syncs = engine->syncs();
        const std::map<QString, std::int64_t> why = engine->walkWhy();

        sync(c.walk);
        EXPECT_EQ(engine->syncs(), syncs + 1) << c.name;
        EXPECT_FALSE(engine->walkOwed()) << c.name;
        if (!c.reason) {
            EXPECT_EQ(lines, QStringList{noWalk}) << c.name;
            EXPECT_TRUE(server->requests.empty()) << c.name;
            EXPECT_EQ(engine->walkCount(), walks) << c.name;
            EXPECT_EQ(engine->walkWhy(), why) << c.name;
            continue;
        }
        EXPECT_EQ(sent(qs("/root")), 1) << c.name;
        EXPECT_FALSE(lines.contains(noWalk)) << c.name;
        EXPECT_EQ(engine->walkCount(), walks + 1) << c.name;
        // In the plain asked case the first sync has counted owed once, so owed 1 becomes owed 1
        // and asked 1.
        std::map<QString, std::int64_t> expected = why;
        ++expected[*c.reason];
        EXPECT_EQ(engine->walkWhy(), expected) << c.name;
    }
}

TEST_F(SyncEngineRound, AThrottledPushLetsTheWalkRunThenFailsTheRoundWithIt)
{
    queueTask();
    account.failures[qs("/tasks")] =
        std::make_exception_ptr(ApiError(429, JSONValue::object({{"error", "rate_limited"}})));
    EXPECT_EQ(status([&] { sync(); }), 429);
    EXPECT_EQ(sent(qs("/root")), 1);
    // The walk ran to its end despite the 429, so its root is stored and no walk is owed, while
    // the to-do stays queued.
    EXPECT_EQ(revision(EntityType::root, qs("root-1")), 10);
    EXPECT_FALSE(engine->walkOwed());
    EXPECT_EQ(rows("pending"), 1);
    // One push only: the round ends with the 429 before a second pass.
    EXPECT_EQ(sent(qs("/tasks")), 1);
}

TEST_F(SyncEngineRound, AnyOtherPushFailureEndsTheRoundBeforeTheRootIsRead)
{
    queueTask();
    account.failWith(qs("/tasks"), 503);
    EXPECT_EQ(status([&] { sync(); }), 503);
    EXPECT_EQ(sent(qs("/root")), 0);
    // Still owed from the start, as the round ended before the walk; syncs is 1 because a round is
    // counted before its push.
    EXPECT_TRUE(engine->walkOwed());
    EXPECT_EQ(engine->walkCount(), 0);
    EXPECT_EQ(engine->syncs(), 1);
}

TEST_F(SyncEngineRound, AFailedWalkOwesTheNextRoundsWalk)
{
    sync();
    // A newer root gives the walk something to read, so that it gets as far as the failing /user.
    account.root.revision = 11;
    account.failWith(qs("/user"), 500);
    EXPECT_EQ(status([&] { sync(true); }), 500);
    EXPECT_TRUE(engine->walkOwed());

    account.failures.clear();
    sync();
    // The failed walk was counted too: owed from the first sync, asked from the failed one, then
    // owed again.
    EXPECT_EQ(engine->walkWhy(), (std::map<QString, std::int64_t>{{qs("owed"), 2}, {qs("asked"), 1}}));
    EXPECT_EQ(revision(EntityType::root, qs("root-1")), 11);
}

TEST_F(SyncEngineRound, ASecondPushRunsOnlyWhenChangesAreStillQueued)
{
    sync();
    // Nothing queued: one round, no push at all.
    server->requests.clear();
    sync(true);
    EXPECT_EQ(sent(qs("/tasks")), 0);

    // A to-do made while the walk waits for the root goes out in the same round.
    server->hold(qs("GET"), qs("/root"));
    QCoro::Task<void> round = engine->sync(true);
    // The first push had nothing to send, so the one held request is the walk's, and the to-do
    // below can go out only with the second push.
    ASSERT_EQ(server->heldCount(), 1u);
    queueTask();
    server->held(0).resolve(JSONValue::object({{"unchanged", true}}));
    blockOn(std::move(round));
    EXPECT_EQ(sent(qs("/tasks")), 1);
    EXPECT_EQ(rows("pending"), 0);
}

TEST_F(SyncEngineRound, OfflineARoundDoesNothingAndCountsNothing)
{
    queueTask();
    engine->setOffline(true);
    sync(true);
    EXPECT_TRUE(server->requests.empty());
    // An offline sync returns before the round is entered, so not even the round counter moves.
    EXPECT_EQ(engine->syncs(), 0);
    EXPECT_EQ(engine->walkCount(), 0);
    EXPECT_TRUE(engine->walkOwed());
    EXPECT_EQ(rows("pending"), 1);
}

} // namespace
} // namespace tf
