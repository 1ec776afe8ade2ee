#pragma once

#include "platform/notifications/NotificationRequest.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tf::app {

class AppModel;

// A to-do added from outside the program (a launcher, a script, a desktop
// entry's action), as if typed into the chosen list's add field: the list
// named, found whatever its letter case, else the Inbox, else wherever the
// current selection adds. Main thread only.
class AddToDoIntent {
public:
    AddToDoIntent(QString text, std::optional<QString> list);

    // Adds it to the model's session and answers what to tell the user;
    // nothing is added without text or without a session (no model).
    QString perform(AppModel* model) const;

    // The reply as a notification shown now.
    static NotificationRequest notification(const QString& reply, const QDateTime& now);

    const QString& text() const { return text_; }
    const std::optional<QString>& list() const { return list_; }

private:
    std::optional<QString> targetList(AppModel& model) const;

    QString text_;
    std::optional<QString> list_;
};

} // namespace tf::app
