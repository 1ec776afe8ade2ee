#include "core/sync/SyncEngine.h"

#include "core/net/QtWebSocketConnector.h"
#include "core/net/SocketTransport.h"
#include "core/net/SocketTransportLink.h"
#include "core/net/SyncCoordinator.h"
#include "testing/sync/ServerRoundFixture.h"
#include "platform/async/OneShot.h"
#include "platform/async/TaskProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <variant>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;

QCoro::Task<void> waitOn(std::shared_ptr<OneShot<std::monostate>> signal)
{
    co_await *signal;
}

// A device whose engine talks to the server over its channel socket and
// listens there; its log lines can be waited for.
struct LiveDevice : SyncedDevice {
    std::shared_ptr<SocketTransport> socket;
    QStringList lines;
    QString awaited;
    int awaitedCount = 0;
    std::shared_ptr<OneShot<std::monostate>> arrived;

    int seen(const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : lines)
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // Runs the event loop until `count` lines have started with `prefix`.
    void waitForLines(const QString& prefix, int count = 1)
    {
        if (seen(prefix) >= count)
            return;
        awaited = prefix;
        awaitedCount = count;
        arrived = std::make_shared<OneShot<std::monostate>>();
        blockOn(waitOn(arrived));
    }
    void take(const QString& line)
    {
        lines << line;
        if (arrived && seen(awaited) >= awaitedCount)
            std::exchange(arrived, nullptr)->resolve({});
    }
};

class SyncEngineLiveServer : public AnnAndBobFixture {
protected:
    // Outlives every device; the reply timeouts and heartbeats sleeping on
    // it end with it. Only the coordinator's debounce is advanced.
    FakeClock clock;
    const QString list = st::newId(), task = st::newId();

    std::unique_ptr<LiveDevice> liveDevice(const st::SyncTestClient& client)
    {
        auto d = std::make_unique<LiveDevice>();
        d->socket = SocketTransport::create(QUrl(harness.base()), QString::fromUtf8(client.token), client.userId,
                                            std::make_shared<QtWebSocketConnector>(), clock);
        d->store = std::make_shared<Store>(std::nullopt);
        d->transport = std::make_shared<RecordingTransport>(d->socket);
        d->engine = SyncEngine::create(d->store, d->transport, client.userId, clock);
        d->engine->addLogger([raw = d.get()](const QString& line) { raw->take(line); });
        return d;
    }

    static void rename(SyncedDevice& d, const QString& taskID, const char* title)
    {
        d.engine->tasks().updateTask(taskID, [title](TaskRecord& t) { t.title = QString::fromUtf8(title); });
    }

    QString titleOn(const SyncedDevice& d) const { return d.find<TaskRecord>(task)->title; }

    // Ann's list with the to-do, on the server.
    void seedAnnsHome()
    {
        ok(ann.createList(list, QStringLiteral("Home")));
        ok(ann.createTask(task, list, QStringLiteral("Paint")));
    }

    // The device's coordinator over its socket, on the test's clock; the
    // jitter drawn is 0, so a drop nudges at once.
    std::shared_ptr<SyncCoordinator> coordinatorOf(const LiveDevice& d)
    {
        SyncCoordinator::Seams seams;
        seams.clock = &clock;
        seams.randomMilliseconds = [](qint64) { return 0; };
        return SyncCoordinator::create(d.engine, std::make_shared<SocketTransportLink>(d.socket), {600s, 400ms, 10s, 1s},
                                       nullptr, seams);
    }
};

TEST_F(SyncEngineLiveServer, AChangeIsWrittenLiveElsewhereAndOnTheDeviceThatPushedIt)
{
    ok(ann.createList(list, QStringLiteral("Shared")));
    ok(ann.createTask(task, list, QStringLiteral("Paint")));
    shareList(ann, list, bob, bobMail);
    st::SyncTestClient annAgain{harness, annMail};
    // Another account sharing the list, and another device of the same one.
    for (st::SyncTestClient* other : {&bob, &annAgain}) {
        const QString title = QStringLiteral("Paint for ") + other->userId;
        auto pusher = liveDevice(ann);
        auto receiver = liveDevice(*other);
        for (LiveDevice* d : {pusher.get(), receiver.get()}) {
            d->sync();
            blockOn(d->engine->startLiveUpdates(d->socket));
        }
        const QStringList asked = receiver->transport->paths;

        pusher->engine->tasks().updateTask(task, [&title](TaskRecord& t) { t.title = title; });
        pusher->sync();
        receiver->waitForLines(QStringLiteral("live: applied"));
        pusher->waitForLines(QStringLiteral("live: applied"));

        EXPECT_EQ(titleOn(*receiver), title);
        EXPECT_EQ(receiver->transport->paths, asked);
        EXPECT_FALSE(receiver->engine->walkOwed());
        EXPECT_EQ(receiver->engine->liveCounts(), (LiveCounts{1, 0}));
        EXPECT_EQ(pusher->engine->liveCounts(), (LiveCounts{1, 0}));
        EXPECT_FALSE(pusher->engine->walkOwed());
        // The next round walks nothing: the stored root is current.
        receiver->sync();
        EXPECT_EQ(receiver->transport->paths, asked);
    }
}

TEST_F(SyncEngineLiveServer, ACollisionOwesAWalkThatTheCoordinatorTurnsIntoARound)
{
    seedAnnsHome();
    st::SyncTestClient annAgain{harness, annMail};
    auto phone = liveDevice(ann);
    auto laptop = liveDevice(annAgain);
    phone->sync();

    auto coordinator = coordinatorOf(*laptop);
    auto roundEnded = std::make_shared<OneShot<std::monostate>>();
    coordinator->onStatus([&](const SyncStatus& status) {
        if (status.kind() == SyncStatus::Kind::idle && roundEnded)
            std::exchange(roundEnded, nullptr)->resolve({});
    });
    blockOn(coordinator->start());
    if (roundEnded)
        blockOn(waitOn(roundEnded));
    ASSERT_TRUE(laptop->engine->isListening());
    const std::int64_t walks = laptop->engine->walkCount();

    // The laptop's edit waits to be pushed while the phone changes the same to-do.
    rename(*laptop, task, "Paint the shed");
    rename(*phone, task, "Paint the door");
    phone->sync();
    laptop->waitForLines(QStringLiteral("live: walk ("));
    EXPECT_TRUE(laptop->lines.contains(QStringLiteral("live: walk (task ") + task + QStringLiteral(" has local changes)")));
    EXPECT_TRUE(laptop->engine->walkOwed());
    EXPECT_EQ(laptop->engine->liveWalkReasons(),
              (std::map<QString, std::int64_t>{{QStringLiteral("task N has local changes"), 1}}));

    // The live-change handler nudged the coordinator: one debounced round.
    roundEnded = std::make_shared<OneShot<std::monostate>>();
    clock.advance(400ms);
    if (roundEnded)
        blockOn(waitOn(roundEnded));
    EXPECT_EQ(laptop->engine->walkCount(), walks + 1);
    EXPECT_FALSE(laptop->engine->walkOwed());
    EXPECT_EQ(queued(*laptop), 0);

    blockOn(coordinator->stop());
}

// The phone's star and the laptop's rename are out at once, and the
// laptop's next rename waits: the laptop hears the phone's change beside a
// queued edit, before or after its own answer, and whatever it walks or
// applies, both devices end alike with both edits.
TEST_F(SyncEngineLiveServer, AnotherDevicesChangeWhileOurPushIsOutConverges)
{
    seedAnnsHome();
    st::SyncTestClient annAgain{harness, annMail};
    auto phone = liveDevice(ann);
    auto laptop = liveDevice(annAgain);
    for (LiveDevice* d : {phone.get(), laptop.get()}) {
        d->sync();
        blockOn(d->engine->startLiveUpdates(d->socket));
    }

    rename(*laptop, task, "Paint the shed");
    phone->engine->tasks().updateTask(task, [](TaskRecord& t) { t.starred = true; });
    auto laptopOut = probe(laptop->engine->sync(false));
    auto phoneOut = probe(phone->engine->sync(false));
    rename(*laptop, task, "Paint the shed red");
    while (!laptopOut->done() || !phoneOut->done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    laptopOut->rethrow();
    phoneOut->rethrow();
    laptop->sync();
    // A walk of each brings whatever live message is still on its way.
    phone->sync(true);
    laptop->sync(true);

    for (LiveDevice* d : {phone.get(), laptop.get()}) {
        const TaskRecord shown = *d->find<TaskRecord>(task);
        EXPECT_EQ(shown.title, QStringLiteral("Paint the shed red"));
        EXPECT_TRUE(shown.starred);
        EXPECT_EQ(queued(*d), 0);
    }
    EXPECT_EQ(laptop->find<TaskRecord>(task)->revision, phone->find<TaskRecord>(task)->revision);
}

// The laptop's coordinator is the only one that talks for it: the test makes
// no edit and no request on the laptop after the first round.
TEST_F(SyncEngineLiveServer, LiveChangesResumeAfterTheServerRestartsWithinTheBackOff)
{
    seedAnnsHome();
    st::SyncTestClient annAgain{harness, annMail};
    auto laptop = liveDevice(annAgain);
    SyncedDevice phone = device(ann);
    phone.sync();

    // A drop nudges at once: a nudge that cut the back-off short would show.
    auto coordinator = coordinatorOf(*laptop);
    std::vector<SyncStatus> statuses;
    coordinator->onStatus([&](const SyncStatus& status) { statuses.push_back(status); });
    auto last = [&] { return statuses.empty() ? SyncStatus::syncing() : statuses.back(); };
    auto rounds = [&] {
        return std::count_if(statuses.begin(), statuses.end(),
                             [](const SyncStatus& s) { return s.kind() == SyncStatus::Kind::syncing; });
    };
    blockOn(coordinator->start());
    ASSERT_TRUE(st::spinUntil([&] { return last().kind() == SyncStatus::Kind::idle; }));
    ASSERT_TRUE(laptop->engine->isListening());

    harness.stop();
    ASSERT_TRUE(st::spinUntil([&] { return !laptop->socket->isConnected(); }));
    clock.advance(400ms);
    ASSERT_TRUE(st::spinUntil([&] { return last().kind() == SyncStatus::Kind::offline; }));
    EXPECT_EQ(rounds(), 2);
    EXPECT_EQ(coordinator->diagnostics().lastError, QStringLiteral("server unreachable"));

    harness.startAgain();
    clock.advance(999ms);
    EXPECT_EQ(rounds(), 2) << "the failed connect is no drop: the back-off of 1 s holds";
    clock.advance(1ms);
    clock.advance(400ms);
    ASSERT_TRUE(st::spinUntil([&] { return last().kind() == SyncStatus::Kind::idle; }));
    EXPECT_EQ(rounds(), 3);
    ASSERT_TRUE(laptop->socket->isConnected());

    const int applied = laptop->seen(QStringLiteral("live: applied"));
    rename(phone, task, "Paint the gate");
    phone.sync();
    laptop->waitForLines(QStringLiteral("live: applied"), applied + 1);
    EXPECT_EQ(titleOn(*laptop), QStringLiteral("Paint the gate"));
    EXPECT_EQ(rounds(), 3) << "the change came live, not by a round";

    blockOn(coordinator->stop());
}

TEST_F(SyncEngineLiveServer, SyncNowPushesAndWalksOnceTheServerIsBackAndNothingOnceSignedOut)
{
    seedAnnsHome();
    st::SyncTestClient annAgain{harness, annMail};
    auto laptop = liveDevice(annAgain);
    auto coordinator = coordinatorOf(*laptop);
    std::vector<SyncStatus> statuses;
    coordinator->onStatus([&](const SyncStatus& status) { statuses.push_back(status); });
    blockOn(coordinator->start());
    ASSERT_TRUE(st::spinUntil([&] { return !statuses.empty() && statuses.back().kind() == SyncStatus::Kind::idle; }));

    harness.stop();
    ASSERT_TRUE(st::spinUntil([&] { return !laptop->socket->isConnected(); }));
    rename(*laptop, task, "Paint the shed");
    blockOn(coordinator->syncNow());
    EXPECT_EQ(statuses.back().kind(), SyncStatus::Kind::offline);
    EXPECT_EQ(queued(*laptop), 1) << "the edit waits on the device";

    harness.startAgain();
    const QString sanding = st::newId();
    ok(ann.createTask(sanding, list, QStringLiteral("Sand")));
    blockOn(coordinator->syncNow());
    EXPECT_EQ(statuses.back().kind(), SyncStatus::Kind::idle);
    EXPECT_EQ(queued(*laptop), 0);
    SyncedDevice phone = device(ann);
    phone.sync();
    EXPECT_EQ(titleOn(phone), QStringLiteral("Paint the shed")) << "pushed";
    EXPECT_TRUE(laptop->find<TaskRecord>(sanding)) << "walked in what changed while it was away";

    blockOn(coordinator->stop());
    const std::size_t asked = laptop->transport->paths.size();
    blockOn(coordinator->syncNow());
    EXPECT_EQ(laptop->transport->paths.size(), asked) << "signed out: no round";
    EXPECT_FALSE(laptop->socket->isConnected());
}

// Ann moves her list with its to-do into a folder Bob is in. The live
// message brings Bob the bare list, which arrives without what is in it:
// his phone walks, and holds the to-do without anyone editing the list.
TEST_F(SyncEngineLiveServer, AListMovedIntoASharedFolderReachesItsMembersWithItsContents)
{
    const QString folder = st::newId(), folderList = st::newId();
    shareFolder(ann, folder, folderList, bob, bobMail);
    ok(ann.createList(list, QStringLiteral("Garden")));
    ok(ann.createTask(task, list, QStringLiteral("Hedge")));
    auto phone = liveDevice(bob);
    phone->sync();
    blockOn(phone->engine->startLiveUpdates(phone->socket));
    ASSERT_FALSE(phone->find<ListRecord>(list));

    ASSERT_EQ(ann.post(QStringLiteral("/lists/") + list + QStringLiteral("/move"),
                       JSONValue::object({{"membership_id", st::newId()}, {"shared_folder_id", folder}}))
                  .status,
              200);
    phone->waitForLines(QStringLiteral("live: "));
    EXPECT_TRUE(phone->lines.contains(QStringLiteral("live: walk (list ") + list +
                                      QStringLiteral(" arrives without its contents)")));
    EXPECT_TRUE(phone->engine->walkOwed());

    phone->sync();
    EXPECT_TRUE(phone->find<ListRecord>(list));
    EXPECT_TRUE(phone->find<TaskRecord>(task));
}

} // namespace
} // namespace tf::testing
