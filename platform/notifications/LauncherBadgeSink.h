#pragma once

#include "platform/notifications/BadgeSink.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace tf {

// The badge as the launcher-entry signal that docks and panels listen to:
// "Update" of com.canonical.Unity.LauncherEntry with the program's desktop
// entry, its "count" and "count-visible". Sent only when the badge changes;
// without a bus nothing is sent and nothing fails.
class LauncherBadgeSink final : public BadgeSink {
public:
    explicit LauncherBadgeSink(QDBusConnection bus, QString desktopEntry = QStringLiteral("com.corvane.Tallyforge.desktop"));

    void setCount(std::int64_t count) override;

    static const QString path;
    static const QString interface;

private:
    QDBusConnection bus_;
    QString appURI_;
    std::optional<std::int64_t> sent_;
};

} // namespace tf
