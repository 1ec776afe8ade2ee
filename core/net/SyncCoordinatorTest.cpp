/*
 * Runs SyncCoordinator against a scripted engine, socket and path monitor on a clock that the
 * tests move by hand, and checks when rounds start, whether they walk, and which statuses, log
 * entries and socket closes follow. The fixture's make() wires the fakes to a fresh coordinator,
 * start() begins its loop and TearDown() stops it. Control then goes from a nudge, a drop or a
 * path report through the coordinator into FakeEngine::sync(), whose records the tests read back.
 * Tests that loop over cases stop the old coordinator, swap the engine and socket, and only then
 * call make() again.
 */
#include "core/net/SyncCoordinator.h"

#include "core/net/DiagnosticLog.h"
#include "core/model/values/EngineError.h"
#include "core/net/ApiError.h"
#include "core/net/NetworkError.h"
#include "core/net/NetworkWatcher.h"
#include "core/net/UserFacingError.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"
#include "platform/clock/Clock.h"
#include "platform/netwatch/RouteSnapshot.h"

#include <gtest/gtest.h>

#include <linux/if.h>
#include <linux/if_arp.h>

#include <deque>

using namespace std::chrono_literals;

namespace tf {
namespace {

using Ms = std::chrono::milliseconds;

// Rounds fail as scripted (then succeed); a round may take clock time.
class FakeEngine final : public SyncDriver {
public:
    explicit FakeEngine(Clock& clock) : clock_(clock) {}

    // The walk flag and start time are recorded before the first suspension, so a round counts
    // from the moment it starts, even while it still waits on the clock.
    QCoro::Task<void> sync(bool walk) override
    {
        walks.push_back(walk);
        startedAt.push_back(clock_.now());
        if (roundTime > Ms::zero()) {
            co_await clock_.sleep(roundTime);
        }
        // The script is read after the sleep, so an error queued while a round is under way fails
        // that same round. Queued errors go first, one per round; failAlways applies once the
        // queue is empty.
        if (!failures.empty()) {
            auto error = failures.front();
            failures.pop_front();
            std::rethrow_exception(error);
        }
        if (failAlways) {
            std::rethrow_exception(failAlways);
        }
    }
    // Holds one handler, so a second call replaces the first. The subscription's callback keeps a
    // bare `this` and must not run once the engine is gone.
    Subscription addLiveChangeHandler(std::function<void()> handler) override
    {
        liveChange = std::move(handler);
        return Subscription([this] { liveChange = nullptr; });
    }
    // Keeps the source so that a test can compare it with the coordinator's socket. The co_return
    // makes this a coroutine that ends without waiting.
    QCoro::Task<void> startLiveUpdates(std::shared_ptr<LiveSource> source) override
    {
        listenedOn = source;
        ++liveStarts;
        co_return;
    }
    void stopLiveUpdates() override { ++liveStops; }

    std::deque<std::exception_ptr> failures;
    std::exception_ptr failAlways;
    Ms roundTime {0};
    std::vector<bool> walks;
    std::vector<QDateTime> startedAt;
    std::function<void()> liveChange;
    int liveStarts = 0;
    int liveStops = 0;
    std::shared_ptr<LiveSource> listenedOn;

private:
    Clock& clock_;
};

// Counts closes and keeps the drop handler, so a test plays a lost connection by calling drop()
// itself.
class FakeSocket final : public SyncSocket {
public:
    QCoro::Task<void> disconnect() override
    {
        ++disconnects;
        co_return;
    }
    void onDrop(std::function<void()> handler) override { drop = std::move(handler); }
    std::shared_ptr<LiveFeed> listen(const QString&) override { return nullptr; }

    int disconnects = 0;
    std::function<void()> drop;
};

class FakeMonitor final : public PathMonitor {
public:
    void start(Handler handler) override { this->handler = std::move(handler); }
    // Clearing the handler turns any later report() into a no-op, so a stopped monitor delivers
    // nothing.
    void stop() override
    {
        handler = nullptr;
        ++stops;
    }
    void report(const NetworkPath& path) const
    {
        if (handler) {
            handler(path);
        }
    }

    Handler handler;
    int stops = 0;
};

// ConnectionRefusedError has the value 1 in Qt, which is where the expected text "network error 1"
// comes from.
std::exception_ptr unreachable()
{
    return std::make_exception_ptr(NetworkError(QNetworkReply::ConnectionRefusedError, QStringLiteral("refused")));
}

std::exception_ptr apiError(int status, JSONValue body = {})
{
    return std::make_exception_ptr(ApiError(status, std::move(body)));
}

// GoogleTest builds a new fixture for each test, but cases looped inside one test share its clock,
// log and recorded lists, so they clear what they compare. Members are destroyed in reverse order,
// so their order here matters.
class SyncCoordinatorTest : public ::testing::Test {
protected:
    // Declared before the clock: coroutines that the clock's end resumes still use them.
    DiagnosticLog log;
    std::vector<SyncStatus> statuses;
    std::vector<QString> failuresSeen;
    // Must stay above the engine, which keeps a reference to it.
    FakeClock clock;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>(clock);
    std::shared_ptr<FakeSocket> socket = std::make_shared<FakeSocket>();
    // Not owned: make() hands the monitor on inside a NetworkWatcher, and each make() points this
    // at a new one.
    FakeMonitor* monitor = nullptr;
    // Read at the time of the draw, so a test may change it after make(). The bound still limits
    // it: 2500 stays 2500 under a bound of 10000 and becomes 0 under a bound of 0.
    qint64 jitterDrawn = 2500;
    std::shared_ptr<SyncCoordinator> coordinator;

    // The defaults are a 600 s interval, a 400 ms debounce, up to 10 s of reconnect jitter and a 1
    // s first retry. Handlers are attached before start(), so the first round's statuses are
    // recorded too.
    void make(SyncCoordinator::Options options = {600s, 400ms, 10s, 1s})
    {
        auto fakeMonitor = std::make_unique<FakeMonitor>();
        // Taken before the move below, which leaves fakeMonitor null.
        monitor = fakeMonitor.get();
        SyncCoordinator::Seams seams;
        seams.clock = &clock;
        seams.log = &log;
        seams.randomMilliseconds = [this](qint64 bound) { return std::min(jitterDrawn, bound); };
        coordinator = SyncCoordinator::create(engine, socket, options,
            std::make_unique<NetworkWatcher>(std::move(fakeMonitor)), seams);
        coordinator->onStatus([this](const SyncStatus& status) { statuses.push_back(status); });
        coordinator->onFailure([this](std::exception_ptr error) { failuresSeen.push_back(UserFacingError::words(error)); });
    }

    // Builds a coordinator only when there is none, so a test that wants other options calls
    // make() first. With a zero roundTime the first round has ended on return; with a longer one
    // it is still running, because the clock stands still.
    void start()
    {
        if (!coordinator) {
            make();
        }
        blockOn(coordinator->start());
    }

    // Also called by the looping tests between cases. It leaves the stopped coordinator in place,
    // so make() must follow before the next start(). It may stop a coordinator that the test has
    // already stopped.
    void TearDown() override
    {
        if (coordinator) {
            blockOn(coordinator->stop());
        }
    }

    std::size_t rounds() const { return engine->walks.size(); }

    // Runs the clock until the engine has started `count` rounds.
    void runUntilRounds(std::size_t count)
    {
        // One round can take several steps, since the wait and the debounce end at separate
        // deadlines. A false answer from the clock also ends the loop, and the count below then
        // fails.
        while (rounds() < count && clock.advanceToNextDeadline()) {
        }
        ASSERT_EQ(rounds(), count);
    }

    // The waits between round starts, without the debounce.
    std::vector<qint64> waitsMs(Ms debounce) const
    {
        // Gaps run from start to start, so n rounds give n - 1 entries, and any roundTime would be
        // counted in. Starts at 0 and 1400 ms with a 400 ms debounce give 1000.
        std::vector<qint64> waits;
        for (std::size_t i = 1; i < engine->startedAt.size(); ++i) {
            waits.push_back(engine->startedAt[i - 1].msecsTo(engine->startedAt[i]) - debounce.count());
        }
        return waits;
    }

    static NetworkPath path(bool online, QSet<NetworkPath::InterfaceType> kinds)
    {
        return NetworkPath {online, std::move(kinds)};
    }
};

// Failure n waits 1 s times 2^(n - 1): 1, 2, 4 and so on up to 32 s. The seventh and eighth would
// be 64 and 128 s and are cut to 60. The ninth round succeeds, so the tenth comes after the full
// 600 s.
TEST_F(SyncCoordinatorTest, backOffDoublesFromTheRetryUpToSixtySecondsThenAGoodRoundRestoresTheInterval)
{
    for (int i = 0; i < 8; ++i) {
        engine->failures.push_back(unreachable());
    }
    start();
    runUntilRounds(10);
    EXPECT_EQ(waitsMs(400ms), (std::vector<qint64> {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 600000}));
}

// The twelfth failure would double eleven times, to 20480 ms, if the exponent had no limit; ten
// doublings give 10 ms x 1024 = 10240 ms. Both lie below the 60 s cap, so this test sees the
// exponent limit alone.
TEST_F(SyncCoordinatorTest, backOffExponentStopsAtTenSoTwelveFailuresOfTenMillisecondsWaitTenPointTwoFourSeconds)
{
    engine->failAlways = unreachable();
    make({600s, 0ms, 10s, 10ms});
    start();
    runUntilRounds(13);
    EXPECT_EQ(waitsMs(0ms).back(), 10240);
    EXPECT_EQ(SyncCoordinator::delayAfter(12, 600s, 10ms), 10240ms);
}

TEST_F(SyncCoordinatorTest, aRoundThatFailsReportsRecordsClosesTheSocketAndWantsAWalk)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        SyncStatus status;
        // Expected both as the log message and as lastError; the status carries the user's wording
        // instead.
        QString problem;
    };
    const std::vector<Case> cases {
        {"unreachable", unreachable(), SyncStatus::offline(UserFacingError::offlineReason()), QStringLiteral("network error 1")},
        {"server failure", apiError(503, JSONValue::object({{QStringLiteral("error"), "maintenance"}})),
            SyncStatus::failed(UserFacingError::couldntSync()), QStringLiteral("the server answered 503 (maintenance)")},
        {"engine offline", std::make_exception_ptr(EngineError::offline()),
            SyncStatus::offline(UserFacingError::offlineReason()), QStringLiteral("offline")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old coordinator must stop before its engine and socket are replaced. The clock runs
        // on between cases, while start times begin afresh with the new engine.
        TearDown();
        statuses.clear();
        failuresSeen.clear();
        log.clear();
        engine = std::make_shared<FakeEngine>(clock);
        socket = std::make_shared<FakeSocket>();
        engine->failures.push_back(c.error);
        make();
        start();
        EXPECT_EQ(statuses, (std::vector<SyncStatus> {SyncStatus::syncing(), c.status}));
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].kind, QStringLiteral("sync"));
        EXPECT_EQ(log.entries()[0].message, c.problem);
        EXPECT_EQ(coordinator->diagnostics().lastError, c.problem);
        EXPECT_EQ(failuresSeen.size(), 1u);
        EXPECT_EQ(socket->disconnects, 1);
        coordinator->nudge();
        runUntilRounds(2);
        EXPECT_TRUE(engine->walks[1]) << "the round after a failure walks even when nudged";
    }
}

// The script is one unreachable round, one 429, then success. Statuses 0 to 3 are thus syncing,
// offline, syncing, limited. A second ordinary failure would wait 2 s; the limited round waits 600
// s and does not reach the failure handler.
TEST_F(SyncCoordinatorTest, aRoundRefusedWith429IsLimitedKeepsTheSocketAndWaitsTheFullInterval)
{
    struct Case {
        JSONValue body;
        QString sentence;
    };
    const std::vector<Case> cases {
        {JSONValue::object({{QStringLiteral("message"), "Slow down a little."}}), QStringLiteral("Slow down a little.")},
        {JSONValue(), QStringLiteral("Too many changes at once. They'll be sent in a few minutes.")},
    };
    for (const Case& c : cases) {
        TearDown();
        statuses.clear();
        failuresSeen.clear();
        log.clear();
        engine = std::make_shared<FakeEngine>(clock);
        socket = std::make_shared<FakeSocket>();
        engine->failures.push_back(unreachable());
        engine->failures.push_back(apiError(429, c.body));
        make();
        start();
        runUntilRounds(3);
        EXPECT_EQ(statuses.at(3), SyncStatus::limited(c.sentence));
        ASSERT_EQ(log.entries().size(), 2u);
        EXPECT_EQ(log.entries()[1].kind, QStringLiteral("sync"));
        EXPECT_EQ(log.entries()[1].message, QStringLiteral("too many at once (429)"));
        EXPECT_EQ(socket->disconnects, 1) << "only the unreachable round closed the socket";
        EXPECT_EQ(failuresSeen.size(), 1u);
        EXPECT_EQ(waitsMs(400ms).back(), 600000);
    }
}

// The first round runs from 0 to 5 s, and the nudges made meanwhile merge into one. The second
// starts at 5.4 s and ends at 10.4 s; the 500 s after that stay within the 600 s interval.
TEST_F(SyncCoordinatorTest, threeNudgesDuringARoundGiveExactlyOneMoreRound)
{
    engine->roundTime = 5s;
    start();
    ASSERT_EQ(rounds(), 1u);
    coordinator->nudge();
    coordinator->nudge();
    coordinator->nudge();
    clock.advance(5s);
    clock.advance(400ms);
    EXPECT_EQ(rounds(), 2u);
    clock.advance(5s);
    clock.advance(500s);
    EXPECT_EQ(rounds(), 2u);
    EXPECT_FALSE(engine->walks[1]) << "a nudged round walks only when a walk is wanted";
}

// The nudge at 10 s starts a round at 10.4 s. The next one is timed and passes through the
// debounce as well, so it starts 600.4 s later.
TEST_F(SyncCoordinatorTest, aNudgeEndsTheWaitAndAWaitThatTimesOutStartsAWalkingRound)
{
    start();
    clock.advance(10s);
    coordinator->nudge();
    clock.advance(399ms);
    EXPECT_EQ(rounds(), 1u) << "the debounce comes first";
    clock.advance(1ms);
    ASSERT_EQ(rounds(), 2u);
    EXPECT_FALSE(engine->walks[1]);
    runUntilRounds(3);
    EXPECT_TRUE(engine->walks[2]);
    EXPECT_EQ(waitsMs(400ms).back(), 600000);
}

// The first round fails, yet the live change brings the second after 400 ms, not after the 1 s
// back-off plus debounce: a nudge cuts the back-off short.
TEST_F(SyncCoordinatorTest, liveChangesNudgeOneRoundAndLiveUpdatesStartAfterTheFirstRound)
{
    engine->failures.push_back(unreachable());
    start();
    EXPECT_EQ(engine->liveStarts, 1) << "whatever the first round gave";
    EXPECT_EQ(engine->listenedOn, socket) << "live updates listen on the coordinator's socket";
    ASSERT_TRUE(engine->liveChange);
    engine->liveChange();
    clock.advance(400ms);
    EXPECT_EQ(rounds(), 2u);
}

TEST_F(SyncCoordinatorTest, syncAndWaitWaitsForTheRunningRoundThenRunsAWalkingRoundOfItsOwn)
{
    engine->roundTime = 5s;
    start();
    bool done = false;
    std::exception_ptr thrown;
    auto waiter = [&]() -> QCoro::Task<void> {
        try {
            co_await coordinator->syncAndWait();
        } catch (...) {
            thrown = std::current_exception();
        }
        done = true;
    };
    // A QCoro task runs at once up to its first suspension and goes on after its Task object is
    // dropped. The lambda and the locals it refers to must therefore outlive the coroutine.
    static_cast<void>(waiter());
    EXPECT_EQ(rounds(), 1u);
    clock.advance(5s);
    EXPECT_EQ(rounds(), 2u);
    EXPECT_TRUE(engine->walks[1]);
    EXPECT_FALSE(done);
    // syncAndWait's own round began at 5 s and is still sleeping, so this error hits that round
    // when it ends at 10 s.
    engine->failures.push_back(apiError(429));
    clock.advance(5s);
    EXPECT_TRUE(done);
    EXPECT_FALSE(thrown) << "a limited round returns normally";
}

TEST_F(SyncCoordinatorTest, syncAndWaitThrowsTheErrorOfItsOwnRoundAndSyncNowNever)
{
    start();
    engine->failures.push_back(apiError(500));
    EXPECT_THROW(blockOn(coordinator->syncAndWait()), ApiError);
    engine->failures.push_back(apiError(500));
    EXPECT_NO_THROW(blockOn(coordinator->syncNow()));
    EXPECT_EQ(rounds(), 3u);
}

TEST_F(SyncCoordinatorTest, syncNowPushesAndWalksInEveryStateAndSignedOutRunsNothing)
{
    // Each brings a started coordinator, whose first round went well, into its state.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // How far each clock step goes while waiting for syncNow(); zero means that it must be
        // done without any step.
        Ms roundsTake;
        // Rounds in total, counting the first one from start().
        std::size_t rounds;
        SyncStatus::Kind last;
    };
    // Begins a second round after the debounce. With a 5 s roundTime it is left running, which
    // gives the mid-round state.
    auto nudgedRound = [this] {
        coordinator->nudge();
        clock.advance(400ms);
    };
    const std::vector<Case> cases {
        {"idle", [] {}, 0ms, 2, SyncStatus::Kind::idle},
        {"mid-round: the running round, then one of its own",
            [&] {
                engine->roundTime = 5s;
                nudgedRound();
            },
            5s, 3, SyncStatus::Kind::idle},
        {"offline, backing off: at once, not after the back-off",
            [&] {
                engine->failAlways = unreachable();
                nudgedRound();
            },
            0ms, 3, SyncStatus::Kind::offline},
        {"signed out", [this] { blockOn(coordinator->stop()); }, 0ms, 1, SyncStatus::Kind::idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        statuses.clear();
        engine = std::make_shared<FakeEngine>(clock);
        socket = std::make_shared<FakeSocket>();
        make();
        start();
        c.arrange();
        // Taken after arrange(), because stop() closes the socket itself and that close must not
        // count against syncNow().
        const int disconnects = socket->disconnects;
        auto now = probe(coordinator->syncNow());
        if (c.roundsTake == 0ms) {
            EXPECT_TRUE(now->done()) << "at once";
        }
        // The mid-round case needs two steps of 5 s, one for the running round and one for its
        // own. The limit on steps makes a call that never ends fail below instead of looping
        // forever.
        for (std::size_t i = 0; i < c.rounds && !now->done(); ++i) {
            clock.advance(c.roundsTake);
        }
        ASSERT_TRUE(now->done());
        EXPECT_FALSE(now->failed()) << "never throws";
        ASSERT_EQ(rounds(), c.rounds);
        // For the signed-out case this is the first round, which walks as well.
        EXPECT_TRUE(engine->walks.back()) << "pushes and walks";
        EXPECT_EQ(statuses.back().kind(), c.last);
        if (c.rounds == 1) {
            EXPECT_EQ(socket->disconnects, disconnects) << "a stopped coordinator opens and closes nothing";
        }
    }
}

// The loop is already waiting 600 s after a good round when syncNow() fails, so the failure must
// shorten a wait in progress. The third round starts 1 s plus 400 ms later.
TEST_F(SyncCoordinatorTest, aSyncNowThatFailsPutsTheLoopOnTheBackOffSoTheSocketReopensSoon)
{
    start();
    engine->failures.push_back(unreachable());
    blockOn(coordinator->syncNow());
    ASSERT_EQ(socket->disconnects, 1);
    clock.advance(999ms);
    EXPECT_EQ(rounds(), 2u) << "not before the back-off";
    clock.advance(1ms);
    clock.advance(400ms);
    ASSERT_EQ(rounds(), 3u) << "the interval of the good round before no longer holds";
    EXPECT_TRUE(engine->walks[2]);
    EXPECT_EQ(statuses.back().kind(), SyncStatus::Kind::idle);
    clock.advance(599s);
    EXPECT_EQ(rounds(), 3u) << "a good round brings the interval back";
}

// Zero jitter lets a drop act at once, so nothing but the back-off can hold the round back. Round
// two starts at 1.4 s and fails, and the 2 s wait then runs in full despite the drop.
TEST_F(SyncCoordinatorTest, aDropWhileBackingOffLeavesTheRetryToTheBackOff)
{
    jitterDrawn = 0;
    engine->failures.push_back(unreachable());
    engine->failures.push_back(unreachable());
    start();
    clock.advance(1000ms);
    clock.advance(400ms);
    ASSERT_EQ(rounds(), 2u);
    socket->drop();
    clock.advance(1999ms);
    EXPECT_EQ(rounds(), 2u) << "two failures: 2 s, however often the socket drops";
    clock.advance(1ms);
    clock.advance(400ms);
    ASSERT_EQ(rounds(), 3u);
    EXPECT_TRUE(engine->walks[2]);
    socket->drop();
    clock.advance(400ms);
    EXPECT_EQ(rounds(), 4u) << "after a good round a drop reconnects at once";
}

TEST_F(SyncCoordinatorTest, networkReactionsFollowTheTable)
{
    using Type = NetworkPath::InterfaceType;
    start();
    struct Step {
        NetworkPath path;
        // Closes since the test began, not in this step alone. Each step is judged against the
        // path before it, so their order matters.
        int disconnects;
    };
    const std::vector<Step> steps {
        {path(false, {}), 0},                            // the first report is only stored
        {path(true, {Type::wifi}), 1},                   // offline to online
        {path(true, {Type::wifi}), 1},                   // same kinds again
        {path(true, {Type::wifi, Type::wiredEthernet}), 2}, // other kinds
        {path(false, {Type::wiredEthernet}), 2},         // online to offline
        {path(false, {Type::wifi}), 2},                  // offline to offline
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        monitor->report(steps[i].path);
        EXPECT_EQ(socket->disconnects, steps[i].disconnects);
    }
    // Both reconnects came while the clock stood still, so a single debounce covers them.
    clock.advance(400ms);
    EXPECT_EQ(rounds(), 2u) << "the reconnects nudged one round";
    EXPECT_TRUE(engine->walks[1]);
}

// Five rounds have failed, with waits of 1, 2, 4 and 8 s between them, so the next wait is 16 s.
// The online report comes at 15 s and its round at 15.4 s, before the back-off alone could start
// one at 16.4 s.
TEST_F(SyncCoordinatorTest, theNetworkComingBackCutsTheBackOffShortWhereADropDoesNot)
{
    using Type = NetworkPath::InterfaceType;
    jitterDrawn = 0;
    engine->failAlways = unreachable();
    start();
    runUntilRounds(5);
    ASSERT_EQ(waitsMs(400ms).back(), 8000) << "four failures: the next wait is 16 s";
    monitor->report(path(false, {}));
    socket->drop();
    clock.advance(15s);
    EXPECT_EQ(rounds(), 5u);
    engine->failAlways = nullptr;
    monitor->report(path(true, {Type::wifi}));
    clock.advance(400ms);
    ASSERT_EQ(rounds(), 6u) << "online again: at once, after the debounce";
    EXPECT_TRUE(engine->walks[5]);
    EXPECT_EQ(statuses.back().kind(), SyncStatus::Kind::idle);
}

TEST_F(SyncCoordinatorTest, lossAndReturnOfTheDefaultRouteReconnectsOnce)
{
    // Both links stay up in each snapshot, so the default route is the one thing that changes
    // between reports.
    auto tables = [](bool withDefaultRoute) {
        RouteSnapshot snapshot;
        snapshot.addLink({1, QStringLiteral("lo"), IFF_UP | IFF_RUNNING | IFF_LOOPBACK, ARPHRD_LOOPBACK});
        snapshot.addLink({2, QStringLiteral("eth0"), IFF_UP | IFF_RUNNING, ARPHRD_ETHER});
        if (withDefaultRoute) {
            snapshot.addDefaultRoute(2);
        }
        return snapshot.path(QStringLiteral("/nonexistent"));
    };
    start();
    monitor->report(tables(true));
    monitor->report(tables(false));
    monitor->report(tables(true));
    EXPECT_EQ(socket->disconnects, 1);
    clock.advance(400ms);
    EXPECT_EQ(rounds(), 2u);
    EXPECT_TRUE(engine->walks[1]);
}

// The first round succeeds, so no back-off holds the drop up. The round starts 2500 + 400 = 2900
// ms after the drop in the first case, and after the 400 ms debounce alone in the second.
TEST_F(SyncCoordinatorTest, aDroppedSocketWaitsTheJitterThenNudgesAWalkingRound)
{
    struct Case {
        SyncCoordinator::Duration jitter;
        qint64 drawn;
        Ms expectedWait;
    };
    for (const Case& c : {Case {10s, 2500, 2500ms}, Case {0s, 2500, 0ms}}) {
        TearDown();
        engine = std::make_shared<FakeEngine>(clock);
        socket = std::make_shared<FakeSocket>();
        jitterDrawn = c.drawn;
        make({600s, 400ms, c.jitter, 1s});
        start();
        const QDateTime dropped = clock.now();
        socket->drop();
        runUntilRounds(2);
        EXPECT_EQ(dropped.msecsTo(engine->startedAt[1]), c.expectedWait.count() + 400);
        EXPECT_TRUE(engine->walks[1]);
    }
}

// An hour would hold several 600 s intervals, and 20 s exceeds the longest jitter, so the
// unchanged counts show that neither the timer nor the drop acts. Returning to the foreground
// closes the socket and brings a walking round after the debounce.
TEST_F(SyncCoordinatorTest, inBackgroundTheClockStartsNoRoundNudgesWalkAndDropsAreIgnored)
{
    start();
    coordinator->enterBackground();
    clock.advance(3600s);
    EXPECT_EQ(rounds(), 1u);
    socket->drop();
    clock.advance(20s);
    EXPECT_EQ(rounds(), 1u);
    coordinator->nudge();
    clock.advance(400ms);
    ASSERT_EQ(rounds(), 2u);
    EXPECT_TRUE(engine->walks[1]);

    blockOn(coordinator->enterForeground());
    EXPECT_EQ(socket->disconnects, 1);
    clock.advance(400ms);
    ASSERT_EQ(rounds(), 3u);
    EXPECT_TRUE(engine->walks[2]);
}

// The socket is closed for leaving even when the round throws. The second call succeeds and adds
// one close, from 2 to 3.
TEST_F(SyncCoordinatorTest, syncInBackgroundClosesTheSocketAndThrowsTheRoundsError)
{
    start();
    engine->failures.push_back(apiError(500));
    EXPECT_THROW(blockOn(coordinator->syncInBackground()), ApiError);
    EXPECT_TRUE(coordinator->inBackground());
    EXPECT_EQ(socket->disconnects, 2) << "once for the failure, once for leaving";
    blockOn(coordinator->syncInBackground());
    EXPECT_EQ(socket->disconnects, 3);
}

TEST_F(SyncCoordinatorTest, startTwiceRunsOneLoopAndStopEndsEverything)
{
    start();
    blockOn(coordinator->start());
    EXPECT_EQ(rounds(), 1u);
    blockOn(coordinator->stop());
    EXPECT_EQ(engine->liveStops, 1);
    EXPECT_EQ(socket->disconnects, 1);
    EXPECT_GE(monitor->stops, 1);
    // An hour on each side of the nudge is far beyond the interval, so a loop still alive would
    // show up as a second round.
    clock.advance(3600s);
    coordinator->nudge();
    clock.advance(3600s);
    EXPECT_EQ(rounds(), 1u);
}

// The recorded text leaves out the body's "Not-Valid", whereas "maintenance" is kept for a 503.
// The second round takes no clock time, so lastSynced equals its start.
TEST_F(SyncCoordinatorTest, lastErrorOutlivesALaterGoodRound)
{
    engine->failures.push_back(apiError(404, JSONValue::object({{QStringLiteral("error"), "Not-Valid"}})));
    start();
    runUntilRounds(2);
    const auto diagnostics = coordinator->diagnostics();
    EXPECT_EQ(diagnostics.lastError, QStringLiteral("the server answered 404"));
    EXPECT_EQ(diagnostics.lastSynced, engine->startedAt[1]);
    EXPECT_EQ(statuses.back(), SyncStatus::idle(engine->startedAt[1]));
}

} // namespace
} // namespace tf
