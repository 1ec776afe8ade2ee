#pragma once

#include "app/due/ClosedReminders.h"
#include "app/due/ReminderTimers.h"
#include "core/net/PushSetting.h"
#include "platform/clock/Clock.h"
#include "platform/notifications/NotificationCenter.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace tf {
class BadgeSink;
class PushRegistrar;
class SocketTransport;
class SystemSettingsOpener;
class UserTimers;
} // namespace tf

namespace tf::testing {
struct NotificationsTestAccess;
} // namespace tf::testing

namespace tf::app {

class AppModel;

// Keeps the notification centre's waiting reminders in line with the store
// after every change, sets the launcher badge in the same pass, opens the
// to-do of a clicked notification, and runs the push-notification actions
// of the settings (NotificationsPush.cpp). Main thread only.
//
// One instance serves the program (shared()); tests make their own over
// fakes.
class Notifications final : public QObject, public NotificationCenter::Delegate {
    Q_OBJECT

public:
    struct Services {
        NotificationCenter* center = nullptr;
        BadgeSink* badge = nullptr;
        PushRegistrar* registrar = nullptr;
        SystemSettingsOpener* settingsOpener = nullptr;
        Clock* clock = &Clock::system();
        // Whether the automation mode runs, which asks for no permission;
        // none reads TF_SNAPSHOT from the environment.
        std::function<bool()> automation;
        // Brings the program to the front after a click; none leaves it.
        std::function<void()> activate;
        // The per-machine defaults that keep the push wish; none: the
        // program's own.
        QSettings* defaults = nullptr;
        // Where reminders go while the program is closed; none keeps them
        // in the program only. Shared with the worker that calls it.
        std::shared_ptr<UserTimers> timers;
        // The program those timers start and the home it reads.
        QString program;
        QString home;
    };

    // The open request of a clicked notification, kept until its to-do is
    // selected or `openWindow` has passed since the click.
    struct Pending {
        QString taskID;
        std::optional<QString> listID;
        QDateTime at;
    };
    static constexpr std::chrono::seconds openWindow{60};

    explicit Notifications(Services services, QObject* parent = nullptr);
    ~Notifications() override;

    // The program's instance over the desktop's services, made on first use
    // and owned by the application object.
    static Notifications& shared();

    // At launch, before any session: clicks are recorded from now on.
    void attach();
    // At session start, with the primary model: asks for permission (not in
    // the automation mode), follows the model's store changes, and runs
    // the first pass and any click that came before.
    void start(AppModel& model);
    // At sign-out: no reminder of the account stays waiting, the badge
    // clears, and the model is let go.
    void signOut();
    // At quit: nothing waits for the user's timers, which follow the
    // reminders all along; a quit before they all got there is noted.
    void quit();

    // One pass: the wanted requests against the waiting ones (one removal
    // of every unwanted identifier, one add per missing one), then the badge.
    void reconcile();
    // Selects the clicked notification's to-do, or its list while the to-do
    // has not arrived.
    void openPending();
    const std::optional<Pending>& pending() const { return pending_; }

    NotificationCenter::Presentation willPresent(const NotificationRequest& request) override;
    void didReceive(const QVariantMap& userInfo) override;

    // The push settings (NotificationsPush.cpp).
    QCoro::Task<PushSetting::Permission> currentSettings();
    // Runs the settings' button. The transport must be the primary model's.
    void perform(PushSetting::Action action, SocketTransport& transport);
    static QString label(PushSetting::Status status);
    static QString buttonTitle(PushSetting::Action action);
    // Whether the desktop's notification settings can be opened at all: the
    // button that would open them is hidden when not.
    bool canOpenSystemSettings() const;

signals:
    // One turn of the event loop after each push action that changes the
    // push state.
    void pushDidChange();

private:
    friend struct testing::NotificationsTestAccess;
    // Until the user's timers, which follow off the window's thread, have
    // caught up: for tests (testing/app/NotificationsTestAccess.h).
    void waitForTimers();

    bool automation() const;
    void schedule(const std::vector<NotificationRequest>& wanted);
    void updateBadge(AppModel& model);
    static QCoro::Task<void> askForPermission(QPointer<Notifications> self, NotificationCenter* center);
    static QCoro::Task<void> ask(QPointer<Notifications> self, NotificationCenter* center);
    static QCoro::Task<void> withdraw(QPointer<Notifications> self, std::shared_ptr<SocketTransport> transport);
    void registerForPush();
    void postPushChange();
    bool pushWanted() const;
    void setPushWanted(bool wanted);

    std::optional<ClosedReminders> closedReminders() const;
    void followInTimers(const std::vector<NotificationRequest>& wanted);

    Services services_;
    QPointer<AppModel> model_;
    QMetaObject::Connection storeChanges_;
    std::unique_ptr<ReminderTimers> timers_;
    std::optional<Pending> pending_;
};

} // namespace tf::app
