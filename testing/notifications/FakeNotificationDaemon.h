/*
 * Answers desktop notification calls over D-Bus by unpacking the messages by hand. Once serve()
 * has registered the object, QtDBus routes method calls on its path to handleMessage(), which
 * stores a Notify in shown and replies with a new id. A test gives that id to click(), which
 * signals over the connection serve() stored, so serve() has to come first.
 */
#pragma once

// Test code only: an org.freedesktop.Notifications service on a test's
// private bus that records what it was asked to show and clicks on demand.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace tf::testing {

class FakeNotificationDaemon final : public QDBusVirtualObject {
public:
    struct Shown {
        uint id;
        QString appName;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    std::vector<Shown> shown;
    // Answer every Notify with this error instead.
    QString refusal;

    // Takes the service name on `connection`; false when it could not.
    bool serve(QDBusConnection connection)
    {
        connection_ = connection;
        // The object goes up before the name, so a client that sees the name appear finds the
        // object already there.
        return connection_.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this)
            && connection_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    void click(uint id, const QString& key = QStringLiteral("default"))
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << key;
        connection_.send(signal);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("GetServerInformation")) {
            connection.send(message.createReply(
                {QStringLiteral("fake"), QStringLiteral("Tallyforge tests"), QStringLiteral("1"), QStringLiteral("1.2")}));
            return true;
        }
        if (message.member() != QLatin1String("Notify"))
            return false;
        // A refused Notify is neither recorded nor given an id; GetServerInformation still
        // succeeds.
        if (!refusal.isEmpty()) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"), refusal));
            return true;
        }
        const QVariantList a = message.arguments();
        // Returning false makes QtDBus send the caller an error reply.
        if (a.size() != 8)
            return false;
        // Ids start at 1, as the notification specification rules out 0. The replaced id in a[1]
        // is ignored, so a replacement gets a new id and an entry of its own.
        const uint id = ++lastID_;
        // The hints arrive as a QDBusArgument still to be demarshalled, hence qdbus_cast where the
        // other fields convert directly.
        shown.push_back({id, a[0].toString(), a[2].toString(), a[3].toString(), a[4].toString(), a[5].toStringList(),
            qdbus_cast<QVariantMap>(a[6])});
        connection.send(message.createReply(QVariant::fromValue(id)));
        return true;
    }

private:
    // QDBusConnection has no default constructor, so a placeholder stands here until serve()
    // assigns the real connection.
    QDBusConnection connection_{QString()};
    uint lastID_ = 0;
};

} // namespace tf::testing
