/*
 * Asks two D-Bus services in turn for the idle time and gives it in seconds. Both questions go
 * through ask(), a coroutine that suspends instead of blocking. It turns a missing bus, an error
 * or an unusable argument into no value, which sends the caller on to the next service. If neither
 * replies, the two timeouts add up to about two seconds.
 */
#include "platform/session/BusIdleSource.h"

#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <memory>

namespace tf {

namespace {

// The reply's first argument as a count, or none for an error or any other type.
QCoro::Task<std::optional<qulonglong>> ask(QDBusConnection bus, QString service, QString path, QString interface,
                                           QString method)
{
    // The arguments are taken by value, so the coroutine owns them while it is suspended.
    if (!bus.isConnected())
        co_return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call, BusIdleSource::timeoutMs));
    // A timeout finishes the call too, with an error message that the type check below turns into
    // no answer.
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return std::nullopt;
    bool ok = false;
    // Zero is a real count, so the flag and not the value tells a failed conversion.
    const qulonglong count = reply.arguments().constFirst().toULongLong(&ok);
    if (!ok)
        co_return std::nullopt;
    co_return count;
}

} // namespace

BusIdleSource::BusIdleSource(QDBusConnection bus) : bus_(std::move(bus)) {}

QCoro::Task<std::optional<double>> BusIdleSource::secondsSinceLastInput()
{
    if (const auto ms = co_await ask(bus_, QStringLiteral("org.gnome.Mutter.IdleMonitor"),
            QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), QStringLiteral("org.gnome.Mutter.IdleMonitor"),
            QStringLiteral("GetIdletime")))
        co_return static_cast<double>(*ms) / 1000.0;
    if (const auto seconds = co_await ask(bus_, QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("GetSessionIdleTime")))
        co_return static_cast<double>(*seconds);
    co_return std::nullopt;
}

} // namespace tf
