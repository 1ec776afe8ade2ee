/*
 * Puts each idle source through blockOn and checks both the number it gives and the empty optional
 * that means it cannot tell. Scripted fakes stand for the chain, a hand-driven clock for the
 * program's own input, and services on a private D-Bus for the desktop. The bus fixture skips its
 * tests when no private bus came up, and closes its named connections after each one.
 */
#include "platform/session/BusIdleSource.h"
#include "platform/session/IdleSource.h"
#include "platform/session/InputIdleSource.h"

#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/ToolRequired.h"
#include "testing/desktop/PrivateSessionBus.h"
#include "testing/session/FakeIdleSource.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::FakeIdleSource;

TEST(FirstAnswerIdleSource, GivesTheFirstSourceThatCanTellAndAsksNoFurther)
{
    struct Case {
        std::vector<std::optional<double>> answers;
        std::optional<double> expected;
        // How often each source was asked, in list order. For {none, 5, 9} the second answer
        // settles it, so the third source stays at 0; in the next row 0.0 counts as an answer and
        // not as a missing one.
        std::vector<int> asked;
    } cases[] = {
        {{std::nullopt, 5.0, 9.0}, 5.0, {1, 1, 0}},
        {{0.0, 7.0}, 0.0, {1, 0}},
        {{std::nullopt, std::nullopt}, std::nullopt, {1, 1}},
        {{}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<IdleSource>> sources;
        std::vector<FakeIdleSource*> fakes;
        for (const std::optional<double>& answer : c.answers) {
            auto fake = std::make_unique<FakeIdleSource>(answer);
            // The raw pointer is taken before the move: the list owns the fake from then on, and
            // the counts are read through it while `first` is still alive.
            fakes.push_back(fake.get());
            sources.push_back(std::move(fake));
        }
        FirstAnswerIdleSource first(std::move(sources));
        EXPECT_EQ(blockOn(first.secondsSinceLastInput()), c.expected);
        std::vector<int> asked;
        for (const FakeIdleSource* fake : fakes)
            asked.push_back(fake->asked);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(InputIdleSource, CountsFromTheProgramsLastInputOnly)
{
    FakeClock clock;
    InputIdleSource source(clock);
    QObject target;
    // No event has been sent yet, so these 40 seconds count from the construction of the source.
    clock.advance(std::chrono::seconds(40));
    EXPECT_EQ(blockOn(source.secondsSinceLastInput()), 40.0);

    // A timer event passes the same filter but is not input, so the count runs on: 40 + 0.5.
    QEvent timer(QEvent::Timer);
    QCoreApplication::sendEvent(&target, &timer);
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(blockOn(source.secondsSinceLastInput()), 40.5);

    for (QEvent::Type type : {QEvent::KeyPress, QEvent::MouseButtonPress, QEvent::Wheel, QEvent::MouseMove}) {
        QEvent input(type);
        QCoreApplication::sendEvent(&target, &input);
        EXPECT_EQ(blockOn(source.secondsSinceLastInput()), 0.0) << type;
        // Three more seconds show that the count restarted at this very event and not at an
        // earlier one.
        clock.advance(std::chrono::seconds(3));
        EXPECT_EQ(blockOn(source.secondsSinceLastInput()), 3.0) << type;
    }
}

// The desktop's idle counters, on a private bus.
class FakeIdleMonitor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")

public:
    // Milliseconds here, whole seconds in the screen saver below: the test expects 120500 to come
    // out as 120.5 and 301 as 301.0.
    qulonglong ms = 0;

public slots:
    qulonglong GetIdletime() { return ms; }
};

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    uint seconds = 0;

public slots:
    uint GetSessionIdleTime() { return seconds; }
};

class BusIdleSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (bus.address().isEmpty()) {
            TF_SKIP_WITHOUT_TOOL("dbus-daemon");
        }
    }
    void TearDown() override
    {
        // QtDBus keeps a named connection in a process-wide table until it is disconnected by
        // name, so it would otherwise outlive the test.
        for (const char* name : {"idle-client", "idle-saver", "idle-monitor"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
    }
    // Owns the name and serves the object on a connection of its own.
    QDBusConnection serve(const QString& name, const QString& service, const QString& path, QObject* object)
    {
        QDBusConnection connection = bus.connect(name);
        EXPECT_TRUE(connection.registerService(service));
        // ExportAllSlots is what makes the getter callable over the bus; the interface it appears
        // under comes from the object's Q_CLASSINFO.
        EXPECT_TRUE(connection.registerObject(path, object, QDBusConnection::ExportAllSlots));
        return connection;
    }

    testing::PrivateSessionBus bus;
};

TEST_F(BusIdleSourceTest, AsksTheCompositorFirstThenTheScreenSaverElseCannotTell)
{
    QDBusConnection client = bus.connect(QStringLiteral("idle-client"));
    // One source serves all three questions, so services that turn up after its construction must
    // count too.
    BusIdleSource source(client);
    EXPECT_EQ(blockOn(source.secondsSinceLastInput()), std::nullopt);

    FakeScreenSaver saver;
    saver.seconds = 301;
    QDBusConnection saverBus = serve(QStringLiteral("idle-saver"), QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("/org/freedesktop/ScreenSaver"), &saver);
    EXPECT_EQ(blockOn(source.secondsSinceLastInput()), 301.0);

    FakeIdleMonitor monitor;
    monitor.ms = 120500;
    // The screen saver still answers 301 at this point, so getting 120.5 shows that the monitor is
    // preferred.
    QDBusConnection monitorBus = serve(QStringLiteral("idle-monitor"), QStringLiteral("org.gnome.Mutter.IdleMonitor"),
        QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), &monitor);
    EXPECT_EQ(blockOn(source.secondsSinceLastInput()), 120.5);
}

TEST(BusIdleSource, WithoutABusCannotTell)
{
    // A name under which no connection was opened yields a disconnected QDBusConnection.
    BusIdleSource source(QDBusConnection(QStringLiteral("never-connected")));
    EXPECT_EQ(blockOn(source.secondsSinceLastInput()), std::nullopt);
}

} // namespace
} // namespace tf

#include "IdleSourceTest.moc"
