#include "platform/process/SingleInstance.h"

#include "platform/error/TfError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>
#include <unistd.h>

namespace tf {

namespace {

// One message per connection: its text and a newline, answered with "ok\n"
// once the running program has taken it.
constexpr char taken[] = "ok\n";

// Whether the process at the other end of a local socket runs as this user.
bool peerIsThisUser(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0 || getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return false;
    }
    return peer.uid == getuid();
}

bool printable(const QByteArray& line)
{
    for (const char c : line) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return !line.isEmpty();
}

} // namespace

QString SingleInstance::defaultAddress(const QString& name, const QString& scope)
{
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(scope.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return QDir(runtime).filePath(name + QLatin1Char('-') + digest + QStringLiteral(".socket"));
    }
    return name + QLatin1Char('-') + qEnvironmentVariable("USER", QStringLiteral("user")) + QLatin1Char('-') + digest;
}

SingleInstance::SingleInstance(QString address, QObject* parent) : QObject(parent), address_(std::move(address)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QByteArray& message, int waitMs) const
{
    QLocalSocket socket;
    socket.connectToServer(address_);
    if (!socket.waitForConnected(waitMs) || !peerIsThisUser(socket)) {
        return false;
    }
    socket.write(message + '\n');
    if (!socket.waitForBytesWritten(waitMs)) {
        return false;
    }
    // The running program answers once its launch has taken the message.
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(waitMs)) {
            return false;
        }
        answer += socket.readAll();
    }
    return answer == taken;
}

bool SingleInstance::running(int waitMs) const
{
    QLocalSocket socket;
    socket.connectToServer(address_);
    return socket.waitForConnected(waitMs) && peerIsThisUser(socket);
}

void SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(address_)) {
        // Nobody answered handOver: what is there was left by a program
        // that ended without removing it.
        QLocalServer::removeServer(address_);
        if (!server_->listen(address_)) {
            throw TfError(QStringLiteral("The program's socket %1 cannot be made: %2")
                              .arg(address_, server_->errorString()));
        }
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

bool SingleInstance::handOverOrListen(const QByteArray& message, int waitMs)
{
    // A bare name lives where the local-socket layer puts it.
    const QString lock = QDir::isAbsolutePath(address_) ? address_ : QDir::temp().filePath(address_);
    QLockFile starting(lock + QStringLiteral(".lock"));
    // A lock of a start that died is taken over; a live one is waited for.
    starting.setStaleLockTime(0);
    if (!starting.lock()) {
        throw TfError(QStringLiteral("The program's start lock %1 cannot be taken").arg(starting.fileName()));
    }
    if (handOver(message, waitMs)) {
        return true;
    }
    listen();
    return false;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        // A line longer than a message never ends up in memory.
        socket->setReadBufferSize(maxMessage + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket = QPointer(socket)] {
            if (socket) {
                read(socket);
            }
        });
    }
}

void SingleInstance::read(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxMessage) {
            socket->abort();
        }
        return;
    }
    const QByteArray line = socket->readLine(maxMessage + 2);
    const QByteArray message = line.endsWith('\n') ? line.chopped(1) : QByteArray();
    if (!printable(message)) {
        socket->abort();
        return;
    }
    socket->write(taken);
    socket->flush();
    emit received(message);
}

} // namespace tf
