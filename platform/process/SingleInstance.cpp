#include "platform/process/SingleInstance.h"

#include "platform/error/TfError.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

namespace tf {

namespace {

// One message per connection: its text and a newline, answered with "ok\n"
// once the running program has taken it.
constexpr char taken[] = "ok\n";

} // namespace

QString SingleInstance::defaultAddress(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return QDir(runtime).filePath(name + QStringLiteral(".socket"));
    }
    return name + QStringLiteral("-") + qEnvironmentVariable("USER", QStringLiteral("user"));
}

SingleInstance::SingleInstance(QString address, QObject* parent) : QObject(parent), address_(std::move(address)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QByteArray& message, int waitMs) const
{
    QLocalSocket socket;
    socket.connectToServer(address_);
    if (!socket.waitForConnected(waitMs)) {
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

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket = QPointer(socket)] {
            if (!socket || !socket->canReadLine()) {
                return;
            }
            const QByteArray message = socket->readLine().trimmed();
            socket->write(taken);
            socket->flush();
            emit received(message);
        });
    }
}

} // namespace tf
