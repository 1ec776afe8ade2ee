#include "platform/notifications/LauncherBadgeSink.h"

#include "testing/ToolRequired.h"
#include "testing/desktop/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

namespace tf {
namespace {

// Hears the launcher-entry signals a dock would.
class LauncherListener : public QObject {
    Q_OBJECT

public:
    struct Update {
        QString appURI;
        qint64 count;
        bool visible;
    };
    std::vector<Update> updates;

public slots:
    void update(const QDBusMessage& message)
    {
        const QVariantList a = message.arguments();
        const QVariantMap properties = qdbus_cast<QVariantMap>(a.value(1));
        updates.push_back({a.value(0).toString(), properties.value(QStringLiteral("count")).toLongLong(),
            properties.value(QStringLiteral("count-visible")).toBool()});
    }
};

using testing::waitFor;

TEST(LauncherBadgeSink, SendsTheCountAndClearsItForZeroAndBelow)
{
    testing::PrivateSessionBus bus;
    if (bus.address().isEmpty()) {
        TF_SKIP_WITHOUT_TOOL("dbus-daemon");
    }
    QDBusConnection dock = bus.connect(QStringLiteral("badge-dock"));
    QDBusConnection program = bus.connect(QStringLiteral("badge-program"));
    LauncherListener listener;
    ASSERT_TRUE(dock.connect(QString(), LauncherBadgeSink::path, LauncherBadgeSink::interface, QStringLiteral("Update"),
        &listener, SLOT(update(QDBusMessage))));
    // The match rule goes to the bus without waiting for it to be applied;
    // the bus handles the dock's messages in order, so once a call of the
    // dock's is answered the rule is in force and no update can slip by.
    const QDBusMessage answered = dock.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    ASSERT_EQ(answered.type(), QDBusMessage::ReplyMessage) << answered.errorMessage().toStdString();
    {
        LauncherBadgeSink badge(program);
        for (std::int64_t count : {12, 12, 0, -3, 1, 7})
            badge.setCount(count);
        // Signals of one sender arrive in order: any extra one comes before the last.
        ASSERT_TRUE(waitFor([&] { return !listener.updates.empty() && listener.updates.back().count == 7; }));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("badge-dock"));
    QDBusConnection::disconnectFromBus(QStringLiteral("badge-program"));

    // An unchanged badge is not sent again: -3 shows as the 0 already sent.
    const std::pair<qint64, bool> expected[] = {{12, true}, {0, false}, {1, true}, {7, true}};
    ASSERT_EQ(listener.updates.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(listener.updates[i].appURI, QStringLiteral("application://com.corvane.Tallyforge.desktop"));
        EXPECT_EQ(listener.updates[i].count, expected[i].first) << i;
        EXPECT_EQ(listener.updates[i].visible, expected[i].second) << i;
    }
}

TEST(LauncherBadgeSink, WithoutABusSendsNothingAndFailsNothing)
{
    LauncherBadgeSink badge(QDBusConnection(QStringLiteral("no-bus")));
    badge.setCount(4);
    badge.setCount(0);
}

} // namespace
} // namespace tf

#include "LauncherBadgeSinkTest.moc"
