/*
 * Starts the daemon in the constructor, blocks until it owns its name on the bus, and stops it in
 * the destructor. A step that fails just leaves ready() false, so a test asks that before it uses
 * busAddress(). The daemon learns its bus and folders from its own copy of the environment; this
 * process's environment stays as it was.
 */
#pragma once

// Test code only: a real Secret Service (gnome-keyring's daemon) on a
// private session bus, with its keyrings in a temporary home, unlocked with
// a throwaway password. scripts/deps installs the daemon.

#include "testing/desktop/PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace tf::testing {

class PrivateSecretService {
public:
    PrivateSecretService()
    {
        if (bus_.address().isEmpty() || !home_.isValid()) {
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
        // Each variable gets a folder of its own name under the temporary home, which keeps the
        // daemon away from the user's real keyrings. XDG wants the runtime folder open to its
        // owner only.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = home_.filePath(QString::fromLatin1(name));
            QDir().mkpath(path);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            env.insert(QString::fromLatin1(name), path);
        }
        daemon_.setProcessEnvironment(env);
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);

        // Watching begins before the daemon starts, so that its registration can't slip by unseen.
        QDBusConnection watch = bus_.connect(QStringLiteral("secret-service-watch"));
        QDBusServiceWatcher watcher(name(), watch, QDBusServiceWatcher::WatchForRegistration);
        QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
        daemon_.start(QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"), QStringLiteral("--unlock")});
        if (!daemon_.waitForStarted(5000)) {
            return;
        }
        // --unlock reads the password of the login keyring, made anew here.
        daemon_.write("test-keyring-password");
        // End of input marks the end of the password.
        daemon_.closeWriteChannel();
        // If the name is already taken no new signal would come, so the query goes before the
        // wait.
        ready_ = watch.interface()->isServiceRegistered(name()) || registered.wait(20000);
    }
    ~PrivateSecretService()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("secret-service-watch"));
        // The daemon is stopped here, before the members remove its home and bus.
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
    PrivateSecretService(const PrivateSecretService&) = delete;
    PrivateSecretService& operator=(const PrivateSecretService&) = delete;

    bool ready() const { return ready_; }
    const QString& busAddress() const { return bus_.address(); }

private:
    static QString name() { return QStringLiteral("org.freedesktop.secrets"); }

    PrivateSessionBus bus_;
    QTemporaryDir home_;
    QProcess daemon_;
    bool ready_ = false;
};

} // namespace tf::testing
