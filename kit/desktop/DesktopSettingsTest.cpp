/*
 * Runs the portal reader against a fake portal on a private bus, and once against a bus that does
 * not exist. The fake is registered first, the reader then asks it from a second connection, and
 * the test turns the event loop until both answers are in. A hand-made SettingChanged signal then
 * checks that later changes are followed.
 */
#include "kit/desktop/DesktopSettings.h"

#include "testing/desktop/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace tf::kit;
using Scheme = DesktopSettings::ColorScheme;

namespace {

// The settings portal as a desktop offers it, on a private bus.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // These starting values must reach the reader as dark and as animations off.
    uint colorScheme = 1;
    bool animations = false;

public slots:
    // QtDBus exports the slot under its own name, so it must be spelt like the portal's method.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group == "org.freedesktop.appearance" && key == "color-scheme") {
            // Older portals wrap the value twice.
            return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
        }
        if (group == "org.gnome.desktop.interface" && key == "enable-animations") {
            return QDBusVariant(animations);
        }
        return QDBusVariant(QString());
    }
};

} // namespace

TEST(PortalDesktopSettings, ReadsTheSchemeAndAnimationsAndFollowsChanges)
{
    tf::testing::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    {
        QDBusConnection desktop = bus.connect("desktop");
        FakePortal portal;
        ASSERT_TRUE(desktop.registerService("org.freedesktop.portal.Desktop"));
        // The portal must be in place before the reader is made, because its constructor already
        // sends the Read calls.
        ASSERT_TRUE(desktop.registerObject("/org/freedesktop/portal/desktop", &portal, QDBusConnection::ExportAllSlots));

        auto settings = std::make_unique<PortalDesktopSettings>(bus.connect("program"));
        QSignalSpy changed(settings.get(), &DesktopSettings::changed);
        // One signal is due for the scheme and one for the animations. The replies need the event
        // loop, so none can slip by before the spy exists; a wait that times out ends the loop.
        while (changed.count() < 2 && changed.wait(5000)) {
        }
        EXPECT_EQ(settings->colorScheme(), Scheme::dark);
        EXPECT_EQ(settings->animationsEnabled(), false);

        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                         "org.freedesktop.portal.Settings", "SettingChanged");
        // The value is wrapped in a variant as in the portal's signal; 2 stands for light.
        signal << QString("org.freedesktop.appearance") << QString("color-scheme")
               << QVariant::fromValue(QDBusVariant(uint(2)));
        desktop.send(signal);
        ASSERT_TRUE(changed.wait(5000));
        EXPECT_EQ(settings->colorScheme(), Scheme::light);

        settings.reset();
        desktop.unregisterObject("/org/freedesktop/portal/desktop");
    }
    // Closed by name only after the block has destroyed the objects that used the connections.
    QDBusConnection::disconnectFromBus("desktop");
    QDBusConnection::disconnectFromBus("program");
}

TEST(PortalDesktopSettings, WithoutABusNothingIsReported)
{
    // The connection fails, so the constructor returns before it subscribes or asks.
    PortalDesktopSettings settings(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nowhere"));
    EXPECT_FALSE(settings.colorScheme().has_value());
    EXPECT_FALSE(settings.animationsEnabled().has_value());
    QDBusConnection::disconnectFromBus("nowhere");
}

#include "DesktopSettingsTest.moc"
