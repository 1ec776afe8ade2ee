#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tf {

// Timers of the user's service manager, each starting a program once at
// its instant: what shows reminders while the program is closed.
class UserTimers {
public:
    struct Timer {
        // Letters, digits and "-" only: also the unit's name.
        QString name;
        QDateTime at;
        QStringList command;
        QMap<QString, QString> environment;

        bool operator==(const Timer&) const = default;
    };

    virtual ~UserTimers() = default;

    // False when the user has no service manager to hand timers to.
    virtual bool available() = 0;
    // The names of the timers waiting whose names start with `prefix`.
    virtual QStringList waiting(const QString& prefix) = 0;
    // Replaces a timer of the same name; TfError when it cannot be made.
    virtual void set(const Timer& timer) = 0;
    // Nothing happens for a name that waits for nothing.
    virtual void remove(const QString& name) = 0;
};

} // namespace tf
