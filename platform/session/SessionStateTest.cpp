/*
 * Checks when the session state signals, how session ids become logind object paths, and how D-Bus
 * signals move the two flags. The fixture opens three connections to one private bus: two own the
 * service names and send the signals, the third is handed to the state as both of its buses.
 * Delivery is asynchronous, so each signal that should have an effect is awaited through a spy.
 */
#include "platform/session/BusSessionState.h"

#include "testing/ToolRequired.h"
#include "testing/desktop/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(SessionState, SignalsOnlyARealChange)
{
    SessionState state;
    QSignalSpy locked(&state, &SessionState::screenLockedChanged);
    QSignalSpy asleep(&state, &SessionState::asleepChanged);
    // Both flags start false, so these two reports are repeats and signal nothing.
    state.reportScreenLocked(false);
    state.reportAsleep(false);
    state.reportScreenLocked(true);
    state.reportScreenLocked(true);
    state.reportAsleep(true);
    state.reportAsleep(false);
    // The lock goes from false to true once and the second true is dropped; sleep goes up and down
    // again, which makes two.
    EXPECT_EQ(locked.count(), 1);
    EXPECT_EQ(asleep.count(), 2);
    EXPECT_TRUE(state.screenLocked());
    EXPECT_FALSE(state.asleep());
}

TEST(BusSessionState, SessionPathsEscapeAsLogindDoes)
{
    struct Case {
        const char* id;
        // A digit in first place, and any character that is neither letter nor digit, becomes an
        // underscore and its two hex digits. "12" turns into "_312" because only the leading 1
        // (0x31) is escaped, while the 1 in "c1" stays.
        const char* label;
    } cases[] = {{"2", "_32"}, {"c1", "c1"}, {"12", "_312"}, {"a-b", "a_2db"}, {"x.y", "x_2ey"}};
    for (const Case& c : cases)
        EXPECT_EQ(BusSessionState::sessionPath(c.id), QStringLiteral("/org/freedesktop/login1/session/") + c.label)
            << c.id;
}

// One private bus stands for both the system and the session bus.
class BusSessionStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (bus.address().isEmpty()) {
            TF_SKIP_WITHOUT_TOOL("dbus-daemon");
        }
        login1 = bus.connect(QStringLiteral("state-login1"));
        // Owning the name lets signals from this connection pass a match on that sender.
        ASSERT_TRUE(login1.registerService(QStringLiteral("org.freedesktop.login1")));
        saver = bus.connect(QStringLiteral("state-saver"));
        ASSERT_TRUE(saver.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        client = bus.connect(QStringLiteral("state-client"));
        // Session "7" has the path ending in "_37" that the test below sends from, 7 being 0x37.
        state = std::make_unique<BusSessionState>(client, client, QStringLiteral("7"));
    }
    void TearDown() override
    {
        // The state goes before the connection it was given is closed. After a skipped set-up it
        // is null, and reset() does nothing.
        state.reset();
        for (const char* name : {"state-login1", "state-saver", "state-client"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
    }

    // Sends the signal and waits until the state has heard something.
    void send(QDBusConnection& from, const QString& path, const QString& interface, const QString& name,
              const QVariantList& arguments, const char* heard)
    {
        QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
        message.setArguments(arguments);
        // The spy listens before the message leaves; wait() then runs the event loop, in which the
        // signal arrives, for five seconds at most.
        QSignalSpy spy(state.get(), heard);
        ASSERT_TRUE(from.send(message));
        EXPECT_TRUE(spy.wait(5000)) << name.toStdString();
    }

    testing::PrivateSessionBus bus;
    // QDBusConnection has no default constructor, so an unnamed, disconnected one holds the place
    // until SetUp.
    QDBusConnection login1{QString()};
    QDBusConnection saver{QString()};
    QDBusConnection client{QString()};
    std::unique_ptr<BusSessionState> state;
};

TEST_F(BusSessionStateTest, FollowsSleepLockAndTheScreenSaver)
{
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    const QString session = QStringLiteral("org.freedesktop.login1.Session");
    const QString mine = QStringLiteral("/org/freedesktop/login1/session/_37");
    // In string form, because send() passes the signal on to QSignalSpy as text.
    const char* sleepHeard = SIGNAL(asleepChanged(bool));
    const char* lockHeard = SIGNAL(screenLockedChanged(bool));

    // logind sends true just before the machine sleeps and false once it has woken.
    send(login1, "/org/freedesktop/login1", manager, "PrepareForSleep", {true}, sleepHeard);
    EXPECT_TRUE(state->asleep());
    send(login1, "/org/freedesktop/login1", manager, "PrepareForSleep", {false}, sleepHeard);
    EXPECT_FALSE(state->asleep());

    // Another session's lock is not ours; our own then arrives.
    QSignalSpy locks(state.get(), &SessionState::screenLockedChanged);
    // The bus keeps the order of messages from one sender, so this one is delivered ahead of the
    // session's own Lock.
    ASSERT_TRUE(login1.send(QDBusMessage::createSignal("/org/freedesktop/login1/session/_38", session, "Lock")));
    send(login1, mine, session, "Lock", {}, lockHeard);
    EXPECT_EQ(locks.count(), 1);
    EXPECT_TRUE(state->screenLocked());
    send(login1, mine, session, "Unlock", {}, lockHeard);
    EXPECT_FALSE(state->screenLocked());

    // The screen saver drives the same flag as logind. Unlock has left it false, so true is a
    // change again and the wait can end.
    send(saver, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true}, lockHeard);
    EXPECT_TRUE(state->screenLocked());
    send(saver, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {false}, lockHeard);
    EXPECT_FALSE(state->screenLocked());
}

TEST(BusSessionState, WithoutBusesReportsNothing)
{
    // Neither name was ever connected, so both flags keep their starting value.
    BusSessionState state(QDBusConnection(QStringLiteral("no-system")), QDBusConnection(QStringLiteral("no-session")));
    EXPECT_FALSE(state.screenLocked());
    EXPECT_FALSE(state.asleep());
}

} // namespace
} // namespace tf
