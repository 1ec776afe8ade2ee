#pragma once

#include "platform/session/SessionState.h"

#include <QDBusConnection>
#include <QString>

namespace tf {

// Lock and sleep as the desktop tells them: on the system bus, login1's
// PrepareForSleep (true before sleeping, false on waking) and the Lock and
// Unlock of this login session; on the session bus, the screen saver's
// ActiveChanged (freedesktop and GNOME names). A bus that is not there
// reports nothing.
class BusSessionState final : public SessionState {
    Q_OBJECT

public:
    // `sessionID` is the login session ($XDG_SESSION_ID when empty); without
    // one only sleep and the screen saver are followed.
    explicit BusSessionState(QDBusConnection system = QDBusConnection::systemBus(),
        QDBusConnection session = QDBusConnection::sessionBus(), QString sessionID = {}, QObject* parent = nullptr);

    // login1's object path of a session id ("2" → ".../session/_32").
    static QString sessionPath(const QString& sessionID);

public slots:
    // Public: QtDBus delivers signals to public slots only.
    void prepareForSleep(bool start);
    void lock();
    void unlock();
    void screenSaverActive(bool active);
};

} // namespace tf
