/*
 * Runs DesktopNotificationCenter against a fake notification daemon on a private session bus,
 * under a clock that the tests move by hand. The daemon and the centre have separate connections,
 * so calls, answers and clicks really cross the bus. A test adds requests, moves the clock, and
 * then either waits for a notification to appear or calls settle() before it checks that none did.
 * The last test does without a bus altogether.
 */
#include "platform/notifications/DesktopNotificationCenter.h"

#include "platform/session/SessionState.h"
#include "platform/session/TimeChanges.h"
#include "testing/ToolRequired.h"
#include "testing/desktop/PrivateSessionBus.h"
#include "testing/notifications/FakeNotificationDaemon.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace std::chrono_literals;

// A fake clock whose wall time can be set without running anybody's sleep,
// as when the user sets the clock.
class SettableClock final : public Clock {
public:
    FakeClock fake{QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC)};
    // Shifts now() but not the sleeps, which go on counting the fake clock's own time. A jump
    // therefore goes unnoticed until a signal makes the centre look again.
    std::int64_t offsetMs = 0;

    QDateTime now() const override { return fake.now().addMSecs(offsetMs); }
    QCoro::Task<void> sleep(Duration duration) override { return fake.sleep(duration); }
};

// Answers willPresent() with whatever the test has put in presentation, and keeps the clicks in
// the order they came.
class RecordingDelegate final : public NotificationCenter::Delegate {
public:
    NotificationCenter::Presentation presentation;
    std::vector<QVariantMap> clicks;

    NotificationCenter::Presentation willPresent(const NotificationRequest&) override { return presentation; }
    void didReceive(const QVariantMap& userInfo) override { clicks.push_back(userInfo); }
};

using testing::waitFor;

class DesktopNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty address means that no private bus is running, so the tests are skipped rather
        // than failed.
        if (bus.address().isEmpty()) {
            TF_SKIP_WITHOUT_TOOL("dbus-daemon");
        }
        daemonBus = bus.connect(QStringLiteral("notify-daemon"));
        ASSERT_TRUE(daemon.serve(daemonBus));
        client = bus.connect(QStringLiteral("notify-client"));
        DesktopNotificationCenter::Sources sources;
        sources.clock = &clock;
        sources.timeChanges = &changes;
        sources.session = &session;
        center = std::make_unique<DesktopNotificationCenter>(client, sources);
        center->setDelegate(&delegate);
    }
    void TearDown() override
    {
        // The centre goes before the connections are closed, since it still holds one of them.
        center.reset();
        for (const char* name : {"notify-daemon", "notify-client"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
    }

    // The time counts from the clock's present reading, shift included, so a request made later in
    // a test is relative to that moment. The identifier is also put in the user info, which tells
    // clicks apart.
    NotificationRequest request(const QString& identifier, std::chrono::minutes in, const QString& title = {})
    {
        NotificationRequest r;
        r.identifier = identifier;
        r.title = title.isEmpty() ? QStringLiteral("To-do ") + identifier : title;
        r.subtitle = QStringLiteral("Home");
        r.fireAt = clock.now().addSecs(std::chrono::duration_cast<std::chrono::seconds>(in).count());
        r.userInfo = {{QStringLiteral("task_id"), identifier}};
        return r;
    }
    // Everything the centre sent before now has reached the daemon, and the
    // answers and clicks sent back before this round trip have been heard.
    void settle()
    {
        const QDBusMessage ask = QDBusMessage::createMethodCall(DesktopNotificationCenter::service,
            DesktopNotificationCenter::path, DesktopNotificationCenter::interface, QStringLiteral("GetServerInformation"));
        // The bus keeps the order of messages between two connections, so the answer to this call
        // comes after those to earlier calls. An error answer finishes the call too, so this also
        // works while the service is unregistered.
        QDBusPendingCallWatcher round(client.asyncCall(ask));
        ASSERT_TRUE(waitFor([&] { return round.isFinished(); }));
        QCoreApplication::processEvents();
    }
    QStringList summaries() const
    {
        QStringList all;
        for (const auto& shown : daemon.shown)
            all << shown.summary;
        return all;
    }

    testing::PrivateSessionBus bus;
    QDBusConnection daemonBus{QString()};
    QDBusConnection client{QString()};
    testing::FakeNotificationDaemon daemon;
    SettableClock clock;
    TimeChanges changes;
    SessionState session;
    RecordingDelegate delegate;
    // Declared last, so that it would be destroyed before the clock, the signal sources and the
    // delegate it points to.
    std::unique_ptr<DesktopNotificationCenter> center;
};

TEST_F(DesktopNotificationCenterTest, ShowsARequestAtItsTimeWithItsTextsAndHandsItsClickBack)
{
    NotificationRequest buy = request(QStringLiteral("a"), 10min, QStringLiteral("Buy <milk>"));
    buy.subtitle = QStringLiteral("Home & Garden");
    center->add(buy);
    ASSERT_EQ(center->pendingRequests(), std::vector<NotificationRequest>{buy});

    // One minute short of the time. Without settle() the empty list would prove little, as a
    // notification might still be on its way.
    clock.fake.advance(9min);
    settle();
    EXPECT_TRUE(daemon.shown.empty());

    clock.fake.advance(1min);
    ASSERT_TRUE(waitFor([&] { return daemon.shown.size() == 1; }));
    const auto& shown = daemon.shown.front();
    EXPECT_EQ(shown.appName, QStringLiteral("Tallyforge"));
    EXPECT_EQ(shown.icon, QStringLiteral("com.corvane.Tallyforge"));
    // The title arrives with its angle brackets as they are, while the ampersand in the body is
    // escaped.
    EXPECT_EQ(shown.summary, QStringLiteral("Buy <milk>"));
    EXPECT_EQ(shown.body, QStringLiteral("Home &amp; Garden"));
    EXPECT_EQ(shown.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
    EXPECT_EQ(shown.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.corvane.Tallyforge"));
    EXPECT_EQ(shown.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
    EXPECT_TRUE(center->pendingRequests().empty());

    // Another program's notification and another action are not ours.
    daemon.click(shown.id + 100);
    daemon.click(shown.id, QStringLiteral("snooze"));
    daemon.click(shown.id);
    ASSERT_TRUE(waitFor([&] { return !delegate.clicks.empty(); }));
    // Gives the two clicks that should be ignored time to arrive before the count is checked.
    settle();
    ASSERT_EQ(delegate.clicks.size(), 1u);
    EXPECT_EQ(delegate.clicks.front(), buy.userInfo);

    // A request that has been shown must not come back, however long the centre goes on running.
    clock.fake.advance(24h);
    settle();
    EXPECT_EQ(daemon.shown.size(), 1u);
}

TEST_F(DesktopNotificationCenterTest, RemovedAndReplacedRequestsShowOnlyAsTheyStandAtTheirTime)
{
    center->add(request(QStringLiteral("gone"), 5min));
    center->add(request(QStringLiteral("moved"), 5min));
    center->add(request(QStringLiteral("kept"), 20min));
    // The sleep for 08:05 stays armed although, after the next line, nothing is due then; it must
    // wake, show nothing and arm for 08:20.
    center->remove({QStringLiteral("gone")});
    center->add(request(QStringLiteral("moved"), 30min));

    clock.fake.advance(10min);
    settle();
    EXPECT_TRUE(daemon.shown.empty());
    // The time is now 08:30, so "kept" from 08:20 and the moved request have both come due, in
    // that order.
    clock.fake.advance(20min);
    ASSERT_TRUE(waitFor([&] { return daemon.shown.size() == 2; }));
    EXPECT_EQ(summaries(), (QStringList{QStringLiteral("To-do kept"), QStringLiteral("To-do moved")}));

    center->add(request(QStringLiteral("later"), 5min));
    center->removeAll();
    clock.fake.advance(1h);
    settle();
    EXPECT_EQ(daemon.shown.size(), 2u);
}

TEST_F(DesktopNotificationCenterTest, ASetClockOrAWakeShowsWhatPassedOnceEachInOrder)
{
    // Added out of time order, so that the order shown cannot come from the order of the calls.
    center->add(request(QStringLiteral("third"), 3h));
    center->add(request(QStringLiteral("first"), 1h));
    center->add(request(QStringLiteral("second"), 2h));

    // The wall time jumps from 08:00 to 10:30, past the requests for 09:00 and 10:00 but not the
    // one for 11:00.
    clock.offsetMs = std::chrono::duration_cast<std::chrono::milliseconds>(150min).count();
    emit changes.clockChanged();
    // After the jump the earliest request is overdue, so the new sleep has length zero; advancing
    // by nothing is enough to end it.
    clock.fake.advance(0ms);
    ASSERT_TRUE(waitFor([&] { return daemon.shown.size() == 2; }));
    EXPECT_EQ(summaries(), (QStringList{QStringLiteral("To-do first"), QStringLiteral("To-do second")}));

    // Asleep past the third: the wake looks again.
    clock.offsetMs += std::chrono::duration_cast<std::chrono::milliseconds>(1h).count();
    // The clock now reads 11:30, but nobody has told the centre. It acts on the change back to
    // awake, which needs a change to asleep before it.
    session.reportAsleep(true);
    session.reportAsleep(false);
    clock.fake.advance(0ms);
    ASSERT_TRUE(waitFor([&] { return daemon.shown.size() == 3; }));
    EXPECT_EQ(daemon.shown.back().summary, QStringLiteral("To-do third"));

    // The sleeps taken before the jump wake into nothing.
    clock.fake.advance(4h);
    settle();
    EXPECT_EQ(daemon.shown.size(), 3u);
}

TEST_F(DesktopNotificationCenterTest, AZoneChangeKeepsTheInstantAndFarRequestsWaitInSteps)
{
    // At 90 minutes this request already needs two steps, one of an hour and one of 30 minutes.
    center->add(request(QStringLiteral("soon"), 90min));
    center->add(request(QStringLiteral("far"), std::chrono::minutes(3 * 24 * 60)));
    // Arms twice more, which leaves older sleeps behind; the request must still show just once and
    // at the same instant.
    emit changes.zoneChanged();
    emit changes.zoneChanged();

    clock.fake.advance(89min);
    settle();
    EXPECT_TRUE(daemon.shown.empty());
    clock.fake.advance(1min);
    ASSERT_TRUE(waitFor([&] { return daemon.shown.size() == 1; }));

    // No single sleep spans the days to the far one.
    EXPECT_LE(*clock.fake.nextDeadline(), clock.now().addMSecs(DesktopNotificationCenter::longestSleep.count()));
    // The far request is due at minute 4320. Ninety minutes have passed, and 4229 more lead to
    // minute 4319, one short of it.
    clock.fake.advance(std::chrono::minutes(3 * 24 * 60 - 91));
    settle();
    EXPECT_EQ(daemon.shown.size(), 1u);
    clock.fake.advance(1min);
    ASSERT_TRUE(waitFor([&] { return daemon.shown.size() == 2; }));
    EXPECT_EQ(daemon.shown.back().summary, QStringLiteral("To-do far"));
}

TEST_F(DesktopNotificationCenterTest, ARefusedOrHiddenNotificationIsDroppedAndTheRestGoOn)
{
    // The delegate hides the banner, so the request is used up at its time without a call to the
    // service.
    delegate.presentation.banner = false;
    center->add(request(QStringLiteral("hidden"), 1min));
    clock.fake.advance(1min);
    settle();
    EXPECT_TRUE(daemon.shown.empty());

    delegate.presentation.banner = true;
    // Now the daemon answers with an error. The request has already left the pending list and is
    // not tried again.
    daemon.refusal = QStringLiteral("too many");
    center->add(request(QStringLiteral("refused"), 1min));
    clock.fake.advance(1min);
    settle();
    EXPECT_TRUE(daemon.shown.empty());
    EXPECT_TRUE(center->pendingRequests().empty());

    // The service goes away: the call fails and nothing else does.
    daemon.refusal.clear();
    ASSERT_TRUE(daemonBus.unregisterService(DesktopNotificationCenter::service));
    center->add(request(QStringLiteral("vanished"), 1min));
    clock.fake.advance(1min);
    settle();
    EXPECT_TRUE(daemon.shown.empty());

    // Earlier failures must not switch the centre off: once the service is back, the next request
    // shows, and the lost ones do not follow it.
    ASSERT_TRUE(daemonBus.registerService(DesktopNotificationCenter::service));
    center->add(request(QStringLiteral("back"), 1min));
    clock.fake.advance(1min);
    ASSERT_TRUE(waitFor([&] { return daemon.shown.size() == 1; }));
}

TEST(DesktopNotificationCenter, WithoutABusNothingShowsAndNothingFails)
{
    FakeClock clock;
    DesktopNotificationCenter::Sources sources;
    sources.clock = &clock;
    // No connection was ever opened under this name, so the object reports itself as not
    // connected.
    DesktopNotificationCenter center(QDBusConnection(QStringLiteral("no-bus")), sources);
    NotificationRequest request;
    request.identifier = QStringLiteral("a");
    request.fireAt = clock.now().addSecs(60);
    center.add(request);
    EXPECT_EQ(center.pendingRequests().size(), 1u);
    clock.advance(std::chrono::minutes(1));
    // The request leaves the list at its time even though it could not be shown.
    EXPECT_TRUE(center.pendingRequests().empty());
    EXPECT_EQ(QCoro::waitFor(center.authorization()), NotificationCenter::Authorization::authorized);
    EXPECT_TRUE(QCoro::waitFor(center.requestAuthorization()));
}

} // namespace
} // namespace tf
