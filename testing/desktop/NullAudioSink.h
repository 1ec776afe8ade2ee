#pragma once

// Test code only: an audio server of the test's own with one null sink, so
// that sound tests play through a real output on machines without sound
// hardware. The server starts before the process first asks Qt for its audio
// devices (the client connects once, to the server PULSE_SERVER names).

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tf::testing {

class NullAudioSink {
public:
    NullAudioSink()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !dir_.isValid()) {
            return;
        }
        const QString socket = dir_.filePath(QStringLiteral("pulse.sock"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::MergedChannels);
        // -n: no default script, so nothing looks for real hardware.
        server_.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                   QStringLiteral("--disallow-exit"), QStringLiteral("--log-target=stderr"),
                                   QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=tf_null"),
                                   QStringLiteral("-L"),
                                   QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        if (!server_.waitForStarted(5000)) {
            return;
        }
        // The socket's file is there once bound, a moment before the server
        // listens on it: a busy machine can meet that moment, and Qt's one
        // connection would then fail.
        QElapsedTimer timer;
        timer.start();
        while (!accepts(socket) && server_.state() == QProcess::Running && timer.elapsed() < 10000) {
            QThread::msleep(10);
        }
        if (accepts(socket)) {
            qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
            ready_ = true;
        }
    }
    ~NullAudioSink()
    {
        if (ready_) {
            qunsetenv("PULSE_SERVER");
        }
        server_.kill();
        server_.waitForFinished(5000);
    }
    NullAudioSink(const NullAudioSink&) = delete;
    NullAudioSink& operator=(const NullAudioSink&) = delete;

    bool ready() const { return ready_; }

private:
    static bool accepts(const QString& socket)
    {
        const QByteArray path = QFile::encodeName(socket);
        sockaddr_un address{};
        if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
            return false;
        }
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) {
            return false;
        }
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return connected;
    }

    QTemporaryDir dir_;
    QProcess server_;
    bool ready_ = false;
};

} // namespace tf::testing
