/*
 * Keeps the desktop's colour scheme and animation switch as optional values and emits changed()
 * when a report differs from the stored one. The portal reader subscribes to SettingChanged and
 * then sends two Read calls. Replies and signals both arrive later through the event loop and meet
 * in take(), which unwraps the value and hands it to the report methods. Error replies and signals
 * with too few arguments are dropped, so the stored values stay as they were.
 */
#include "kit/desktop/DesktopSettings.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tf::kit {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

// Older portals wrap the value of Read in a second variant.
QVariant unwrapped(QVariant value)
{
    // Four layers at most, so nested variants from the bus cannot keep the loop going. A value of
    // variant(variant(1)) loses one layer per pass and comes out as the plain 1.
    for (int depth = 0; depth < 4; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.typeId() == qMetaTypeId<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        } else if (value.typeId() == qMetaTypeId<QDBusArgument>()) {
            const auto arg = value.value<QDBusArgument>();
            // Anything but a variant inside the argument is real data, such as a structure, and is
            // handed back still marshalled.
            if (arg.currentType() != QDBusArgument::VariantType) {
                break;
            }
            QDBusVariant inner;
            arg >> inner;
            value = inner.variant();
        } else {
            break;
        }
    }
    return value;
}

} // namespace

void DesktopSettings::reportColorScheme(ColorScheme scheme)
{
    // An empty optional equals no scheme, so the first report emits even when it is noPreference.
    if (colorScheme_ == scheme) {
        return;
    }
    colorScheme_ = scheme;
    emit changed();
}

void DesktopSettings::reportAnimationsEnabled(bool enabled)
{
    // As above, a first report of false still counts as a change from unknown.
    if (animationsEnabled_ == enabled) {
        return;
    }
    animationsEnabled_ = enabled;
    emit changed();
}

PortalDesktopSettings::PortalDesktopSettings(QDBusConnection bus, QObject* parent)
    : DesktopSettings(parent), bus_(std::move(bus))
{
    if (!bus_.isConnected()) {
        return;
    }
    // Subscribed before the first reads, so that a change made while they are under way is not
    // missed.
    bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QDBusMessage)));
    read(appearanceGroup, colorSchemeKey);
    read(interfaceGroup, animationsKey);
}

void PortalDesktopSettings::read(const QString& group, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << group << key;
    // A missing portal must not hold up the start: ask without waiting.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isError()) {
            return;
        }
        take(group, key, reply.value().variant());
    });
}

void PortalDesktopSettings::settingChanged(const QDBusMessage& message)
{
    const QList<QVariant> args = message.arguments();
    // The signal carries group, key and value; the size check guards the three accesses below.
    if (args.size() < 3) {
        return;
    }
    take(args[0].toString(), args[1].toString(), args[2]);
}

void PortalDesktopSettings::take(const QString& group, const QString& key, const QVariant& raw)
{
    const QVariant value = unwrapped(raw);
    if (group == appearanceGroup && key == colorSchemeKey) {
        // Values other than 1 and 2, and ones that are no number (toUInt() gives 0), mean no
        // preference.
        switch (value.toUInt()) {
        case 1: reportColorScheme(ColorScheme::dark); break;
        case 2: reportColorScheme(ColorScheme::light); break;
        default: reportColorScheme(ColorScheme::noPreference); break;
        }
    } else if (group == interfaceGroup && key == animationsKey && value.typeId() == QMetaType::Bool) {
        reportAnimationsEnabled(value.toBool());
    }
}

} // namespace tf::kit
