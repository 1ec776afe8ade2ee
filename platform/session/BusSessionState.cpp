/*
 * Subscribes to D-Bus signals and translates them into two reports of SessionState: asleep and
 * screen locked. The constructor does all the wiring; after that the slots run as signals arrive,
 * each passing on one value. Login1's Lock and Unlock and both screen savers end in the same
 * reportScreenLocked() call.
 */
#include "platform/session/BusSessionState.h"

namespace tf {

namespace {
const QString login1 = QStringLiteral("org.freedesktop.login1");
} // namespace

BusSessionState::BusSessionState(QDBusConnection system, QDBusConnection session, QString sessionID, QObject* parent)
    : SessionState(parent)
{
    // Outside a login session the variable may be unset; the id then stays empty and the Lock and
    // Unlock subscriptions are skipped.
    if (sessionID.isEmpty())
        sessionID = qEnvironmentVariable("XDG_SESSION_ID");
    if (system.isConnected()) {
        // SLOT() names are matched as text at run time, so renaming a slot or changing its
        // parameters compiles but ends the delivery.
        system.connect(login1, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
            QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
        if (!sessionID.isEmpty()) {
            const QString path = sessionPath(sessionID);
            const QString interface = QStringLiteral("org.freedesktop.login1.Session");
            system.connect(login1, path, interface, QStringLiteral("Lock"), this, SLOT(lock()));
            system.connect(login1, path, interface, QStringLiteral("Unlock"), this, SLOT(unlock()));
        }
    }
    if (session.isConnected()) {
        session.connect(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
            SLOT(screenSaverActive(bool)));
        session.connect(QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
            QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
            SLOT(screenSaverActive(bool)));
    }
}

// login1 escapes every byte outside [A-Za-z0-9], and a leading digit, as "_"
// and two hex digits.
QString BusSessionState::sessionPath(const QString& sessionID)
{
    QString label;
    // Escaping works on UTF-8 bytes, not characters: "é" becomes "_c3_a9".
    const QByteArray bytes = sessionID.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        // A digit is escaped only in first place: "2" becomes "_32", while "c2" stays as it is.
        // The underscore itself becomes "_5f". The cast to unsigned char keeps bytes above 0x7f
        // from turning into negative numbers.
        if (letter || (digit && i > 0))
            label += QLatin1Char(c);
        else
            label += QStringLiteral("_%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    }
    return QStringLiteral("/org/freedesktop/login1/session/") + label;
}

void BusSessionState::prepareForSleep(bool start)
{
    reportAsleep(start);
}

void BusSessionState::lock()
{
    reportScreenLocked(true);
}

void BusSessionState::unlock()
{
    reportScreenLocked(false);
}

void BusSessionState::screenSaverActive(bool active)
{
    reportScreenLocked(active);
}

} // namespace tf
