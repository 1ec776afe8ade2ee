#pragma once

#include "platform/clock/Clock.h"
#include "platform/notifications/NotificationCenter.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <cstdint>
#include <map>
#include <optional>

namespace tf {

class SessionState;
class TimeChanges;

// Notifications through the desktop's org.freedesktop.Notifications
// service. That service shows at once and cannot schedule, so the requests
// wait here, in the process, under one sleep on the clock for the earliest
// instant; the sleep is taken again when the clock is set, the zone changes
// or the machine wakes, and requests whose instant passed meanwhile are
// shown once each, in order. So reminders show only while the program runs.
//
// Every bus call is asynchronous. Without a bus, or with no service on it,
// nothing shows and a log line says why; nothing else fails.
class DesktopNotificationCenter final : public QObject, public NotificationCenter {
    Q_OBJECT

public:
    struct Sources {
        Clock* clock = &Clock::system();
        // None hears no clock, zone or sleep changes.
        TimeChanges* timeChanges = nullptr;
        SessionState* session = nullptr;
        QString appName = QStringLiteral("Tallyforge");
        // The desktop entry's name without ".desktop", also the icon's name.
        QString desktopEntry = QStringLiteral("com.corvane.Tallyforge");
    };

    DesktopNotificationCenter(QDBusConnection bus, Sources sources, QObject* parent = nullptr);
    ~DesktopNotificationCenter() override;

    void setDelegate(Delegate* delegate) override { delegate_ = delegate; }
    // The desktop asks nobody: notifications are always allowed.
    QCoro::Task<Authorization> authorization() override;
    QCoro::Task<bool> requestAuthorization() override;

    std::vector<NotificationRequest> pendingRequests() const override;
    void add(NotificationRequest request) override;
    void remove(const QStringList& identifiers) override;
    void removeAll() override;

    // The longest single sleep: a far instant is approached in steps, so a
    // timer never overflows and drift is caught.
    static constexpr Clock::Duration longestSleep = std::chrono::hours(1);

    static const QString service;
    static const QString path;
    static const QString interface;

    // Shows the request now and waits for the service's answer, for a
    // program that shows one notification and ends (a reminder while the
    // program is closed); false when no service took it.
    static bool showNow(QDBusConnection bus, const NotificationRequest& request, const Sources& sources);

private slots:
    void actionInvoked(uint id, const QString& key);
    void notificationClosed(uint id, uint reason);

private:
    void arm();
    void armFor(const QDateTime& instant);
    static QCoro::Task<void> sleepUntilDue(QPointer<DesktopNotificationCenter> self, Clock* clock,
        Clock::Duration delay, std::uint64_t generation);
    void wake(std::uint64_t generation);
    void showDue();
    void show(const NotificationRequest& request);
    static QDBusMessage notifyMessage(const NotificationRequest& request, const Sources& sources, bool sound);
    void warn(const QString& why);

    QDBusConnection bus_;
    Sources sources_;
    Delegate* delegate_ = nullptr;
    std::map<QString, NotificationRequest> pending_;
    // What the one live sleep wakes for; older sleeps find the generation
    // moved on and end.
    std::optional<QDateTime> armedFor_;
    std::uint64_t generation_ = 0;
    // Shown notifications by the service's id, for their clicks.
    std::map<uint, QVariantMap> shown_;
    QSet<QString> warned_;
};

} // namespace tf
