/*
 * Broadcasts the badge count as an Update signal for launchers that listen, and skips a count
 * equal to the last one sent.
 */
#include "platform/notifications/LauncherBadgeSink.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

namespace tf {

const QString LauncherBadgeSink::path = QStringLiteral("/com/canonical/unity/launcherentry/tallyforge");
const QString LauncherBadgeSink::interface = QStringLiteral("com.canonical.Unity.LauncherEntry");

LauncherBadgeSink::LauncherBadgeSink(QDBusConnection bus, QString desktopEntry)
    : bus_(std::move(bus)), appURI_(QStringLiteral("application://") + desktopEntry)
{
}

void LauncherBadgeSink::setCount(std::int64_t count)
{
    // Negative counts become 0, so -3 after 0 sends nothing new.
    const std::int64_t shown = std::max<std::int64_t>(count, 0);
    // Without a connection sent_ stays as it was, so the same count is tried again on a later
    // call.
    if (sent_ == shown || !bus_.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(path, interface, QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("count"), QVariant::fromValue<qint64>(shown));
    properties.insert(QStringLiteral("count-visible"), shown > 0);
    update << appURI_ << properties;
    // Recorded only once the signal was queued; after a failed send the same count is not taken
    // for sent.
    if (bus_.send(update))
        sent_ = shown;
}

} // namespace tf
