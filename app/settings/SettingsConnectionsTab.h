#pragma once

#include "app/settings/SettingsWindowController.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

namespace tf {
class SyncEngine;
}

namespace tf::app {

// The Connections tab of the settings window: a calendar's subscription
// to the dated to-dos, and a word on mailing to-dos in. Main thread only.
class SettingsConnectionsTab : public QObject {
    Q_OBJECT

public:
    explicit SettingsConnectionsTab(SettingsWindowController& controller);

    void addConnectionRows(SettingsWindowController::Rows& rows);
    // Asks, makes a new feed address on the server and hands it to the
    // calendar program.
    void subscribeCalendar();

    // The feed address with the calendar scheme in place of the web's;
    // none when it cannot be rebuilt.
    static std::optional<QUrl> calendarAddress(const QUrl& feed);

private:
    static QCoro::Task<void> subscribe(QPointer<AppModel> model, std::shared_ptr<SyncEngine> engine);
    // Where no program takes the address: shown, with a way to copy it.
    static void offerCopy(AppModel& model, const QUrl& address);

    SettingsWindowController& controller_;
};

} // namespace tf::app
