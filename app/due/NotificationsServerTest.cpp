/*
 * Runs Notifications with a real AppModel against a test server, while fakes for the centre, badge
 * and clock make the outcome readable. One test sets a reminder through a second engine and waits
 * until it is scheduled in the window's fake centre. The other turns push off and counts the
 * devices in the server's own database. Both wait for the first sync to become idle before they
 * act, and shut the model down at the end.
 */
#include "app/due/Notifications.h"

#include "app/shell/AppModel.h"
#include "core/net/NetworkWatcher.h"
#include "core/net/PushDevice.h"
#include "core/net/SocketTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/AppModelFixture.h"
#include "testing/notifications/FakeBadgeSink.h"
#include "testing/notifications/FakeNotificationCenter.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::AppModel;
using app::Notifications;

// Ann's window against the stand-in server with push on, over the real
// socket; her other device writes through its own engine.
class NotificationsServer : public AppHomeFixture {
protected:
    // The order of these members matters: ann is built from harness, and defaults takes its path
    // from folder.
    st::Harness harness{[](server::ServerOptions& options) {
        options.dev = true;
        options.push = true;
    }};
    st::SyncTestClient ann{harness, QStringLiteral("ann@example.org")};
    // Starts at noon UTC and moves when a test advances it, so a reminder at 18:30 is still 6.5
    // hours ahead.
    FakeClock clock{QDateTime(QDate(2024, 3, 4), QTime(12, 0), Qt::UTC)};
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    FakeNotificationCenter center;
    FakeBadgeSink badge;
    const QString list = st::newId(), task = st::newId();

    std::unique_ptr<AppModel> model()
    {
        AppModel::Sources s;
        s.clock = &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(QStringLiteral("ann.sqlite"));
        s.settings = &defaults;
        // The same token and user as otherDevice, so both sides see the same lists and tasks.
        const app::Account account{harness.base(), QStringLiteral("ann@example.org"), QString::fromUtf8(ann.token),
            ann.userId};
        return std::make_unique<AppModel>(account, s);
    }
    // The registrar, the settings opener and the user timers stay null, so nothing is handed to
    // the desktop. Automation is on, so start does not ask for permission.
    Notifications::Services services()
    {
        Notifications::Services s;
        s.center = &center;
        s.badge = &badge;
        s.clock = &clock;
        s.automation = [] { return true; };
        s.defaults = &defaults;
        return s;
    }
    SyncedDevice otherDevice()
    {
        auto http = std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(ann.token));
        SyncedDevice d;
        // A store of its own, so a change made here can reach the window just by way of the
        // server.
        d.store = std::make_shared<Store>(std::nullopt);
        d.transport = std::make_shared<RecordingTransport>(http);
        d.engine = SyncEngine::create(d.store, d.transport, ann.userId, Clock::system());
        return d;
    }
    int serverDevices()
    {
        // Reads the server's database file directly, so the count does not depend on what the
        // client believes. COUNT always yields one row with an integer, which is why both results
        // are dereferenced unchecked.
        sql::Database db(QDir(harness.dataDir()).filePath(QStringLiteral("server.sqlite")));
        return int(db.read([](sql::Handle& h) {
            return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM push_devices"))->integer();
        }));
    }
    // Lets the coordinator's debounce pass whenever it sleeps on it.
    bool advanceDebounce()
    {
        const std::optional<QDateTime> next = clock.nextDeadline();
        // Moves the fake clock exactly to the next deadline when that is at most 400 ms away: one
        // due in 300 ms advances it by 300. Later deadlines are left alone, so the clock does not
        // leap ahead by hours.
        if (next && clock.now().msecsTo(*next) <= 400)
            clock.advance(Clock::Duration(clock.now().msecsTo(*next)));
        // Always false, so that in a condition joined with || the real check after it runs on
        // every poll.
        return false;
    }
};

TEST_F(NotificationsServer, AReminderSetOnAnotherDeviceArrivesAndIsScheduled)
{
    ASSERT_EQ(ann.createList(list, QStringLiteral("Garden")).status, 200);
    ASSERT_EQ(ann.createTask(task, list, QStringLiteral("Water the roses")).status, 200);
    auto window = model();
    Notifications notifications(services());
    blockOn(window->startSync());
    ASSERT_TRUE(runUntil([&] { return window->syncStatus().kind() == SyncStatus::Kind::idle; }));
    // Started after the first sync, so the first pass already sees the list and the task and, with
    // no reminder set, schedules nothing.
    notifications.start(*window);
    EXPECT_TRUE(center.pending.empty());

    SyncedDevice other = otherDevice();
    // This sync brings the task into the other store before the reminder is set on it; the next
    // one sends the reminder to the server.
    other.sync(true);
    other.engine->reminders().setReminder(task, QStringLiteral("2024-03-04T18:30:00Z"), QStringLiteral("UTC"));
    other.sync();

    // reconcile is not called here: the request can appear just through the store change that the
    // incoming sync causes.
    ASSERT_TRUE(runUntil([&] { return advanceDebounce() || center.pending.size() == 1; }));
    const NotificationRequest& request = center.pending.begin()->second;
    EXPECT_EQ(request.title, QStringLiteral("Water the roses"));
    EXPECT_EQ(request.subtitle, QStringLiteral("Garden"));
    EXPECT_EQ(request.fireAt, QDateTime(QDate(2024, 3, 4), QTime(18, 30), Qt::UTC));
    // The id must come along in userInfo, since didReceive ignores a click without it.
    EXPECT_EQ(request.userInfo.value(QStringLiteral("task_id")).toString(), task);
    blockOn(window->shutdown());
}

TEST_F(NotificationsServer, TurnOffWithdrawsTheRegisteredDeviceBeforeTheRowRefreshes)
{
    auto window = model();
    Notifications notifications(services());
    blockOn(window->startSync());
    ASSERT_TRUE(runUntil([&] { return window->syncStatus().kind() == SyncStatus::Kind::idle; }));
    SocketTransport& transport = window->transport();
    ASSERT_EQ(transport.pushOn(), true);

    // Registered through the transport itself, because services leaves the registrar null.
    const PushDevice device = PushDevice::fromTokenBytes(QByteArray::fromHex("0a1b2c3d4e5f"), QStringLiteral("macos"),
        QStringLiteral("sandbox"), QStringLiteral("com.corvane.tallyforge"));
    ASSERT_TRUE(blockOn(transport.registerPush(device)));
    ASSERT_EQ(serverDevices(), 1);

    int changes = 0;
    // Starts at -1, so a signal that never came cannot be mistaken for a count of 0.
    int devicesAtChange = -1;
    QObject::connect(&notifications, &Notifications::pushDidChange, [&] {
        ++changes;
        // Counted inside the handler, at the moment a settings row would refresh. This is what
        // proves the order: a signal sent before the removal would still find 1 device.
        devicesAtChange = serverDevices();
    });
    notifications.perform(PushSetting::Action::turnOff, transport);
    // Holds straight after the call, without running the event loop, because the wish is written
    // before the removal starts.
    EXPECT_FALSE(PushSetting::wanted(defaults));
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    EXPECT_EQ(devicesAtChange, 0);
    EXPECT_FALSE(transport.pushRegistered());
    const PushSetting::State state =
        PushSetting::state(PushSetting::Permission::allowed, transport.pushOn(), false, transport.pushRegistered());
    EXPECT_EQ(Notifications::label(state.status), QStringLiteral("Off on this computer"));
    blockOn(window->shutdown());
}

} // namespace
} // namespace tf::testing
