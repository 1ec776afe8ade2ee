/*
 * Adapts QWebSocket's signals to coroutines that send and receive. Before the handshake, sends
 * wait in pendingSends_ until onConnected flushes them; afterwards they go straight to the socket.
 * An incoming message goes to the waiting receiver, or into incoming_ if there is none. Closing,
 * failure and destruction all lead to end, which records the first reason and fails whoever still
 * waits.
 */
#include "core/net/QtWebSocketConnection.h"

#include "core/net/WebSocketError.h"

#include <QWebSocket>

namespace tf {

namespace {

// The socket may be destroyed from inside one of its own signals (a
// resumed coroutine drops the last reference), so deletion is deferred.
void deleteSocketLater(QWebSocket* socket)
{
    // Signals are cut before abort, which could otherwise call handlers that capture a connection
    // already being destroyed.
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
}

} // namespace

QtWebSocketConnection::QtWebSocketConnection(const QUrl& url) : socket_(new QWebSocket, &deleteSocketLater)
{
    QWebSocket* socket = socket_.get();
    socket->setMaxAllowedIncomingMessageSize(maxIncomingBytes);
    socket->setMaxAllowedIncomingFrameSize(maxIncomingBytes);
    QObject::connect(socket, &QWebSocket::connected, socket, [this] { onConnected(); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this](const QString& text) { onMessage(text); });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
        [this](const QByteArray& data) { onMessage(QString::fromUtf8(data)); });
    // A socket that never opened reports a normal close (code 1000), often
    // before its error: both mean the server was not reached.
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this] {
        if (!open_) {
            endUnreachable();
            return;
        }
        // Code 1001 with reason "bye" reads "the WebSocket closed (code 1001: bye)"; without a
        // reason the colon is dropped too.
        const QString reason = socket_->closeReason();
        end(QStringLiteral("the WebSocket closed (code %1%2)")
                .arg(static_cast<int>(socket_->closeCode()))
                .arg(reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    });
    QObject::connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), socket,
        [this](QAbstractSocket::SocketError) {
            if (!open_) {
                endUnreachable();
                return;
            }
            end(QStringLiteral("the WebSocket failed: ") + socket_->errorString());
        });
    socket->open(url);
}

QtWebSocketConnection::~QtWebSocketConnection()
{
    end(QStringLiteral("the WebSocket connection was released"));
}

QCoro::Task<void> QtWebSocketConnection::send(QString text)
{
    if (ended_) {
        throw WebSocketError(*ended_, unreachable_);
    }
    if (open_) {
        socket_->sendTextMessage(text);
        co_return;
    }
    OneShot<std::monostate> done;
    // The queued copy and the awaited one stand for the same result, which onConnected or end
    // settles.
    pendingSends_.push_back(PendingSend{std::move(text), done});
    co_await done;
}

QCoro::Task<QString> QtWebSocketConnection::receive()
{
    // Queued messages come before the check for the end, so what arrived before a close is still
    // delivered.
    if (!incoming_.empty()) {
        QString text = std::move(incoming_.front());
        incoming_.pop_front();
        co_return text;
    }
    if (ended_) {
        throw WebSocketError(*ended_, unreachable_);
    }
    OneShot<QString> next;
    // There is room for one waiter, so a caller must not start a second receive while one is
    // pending.
    receiver_ = next;
    co_return co_await next;
}

void QtWebSocketConnection::close()
{
    if (ended_) {
        return;
    }
    socket_->close(QWebSocketProtocol::CloseCodeNormal);
    // Waiters fail now, without waiting for the closing handshake; a later disconnected signal
    // finds ended_ set and changes nothing.
    end(QStringLiteral("the WebSocket was closed"));
}

void QtWebSocketConnection::onConnected()
{
    open_ = true;
    auto sends = std::exchange(pendingSends_, {});
    for (PendingSend& send : sends) {
        socket_->sendTextMessage(send.text);
        send.done.resolve(std::monostate{});
    }
}

void QtWebSocketConnection::onMessage(QString text)
{
    if (ended_) {
        return;
    }
    if (receiver_) {
        auto receiver = std::move(*receiver_);
        // Cleared before resolving, because the resumed coroutine may call receive again and store
        // a new waiter here.
        receiver_.reset();
        receiver.resolve(std::move(text));
        return;
    }
    incoming_.push_back(std::move(text));
}

void QtWebSocketConnection::endUnreachable()
{
    // UnknownSocketError is also the value before any error was reported, and its text would tell
    // the reader nothing.
    const bool known = socket_->error() != QAbstractSocket::UnknownSocketError;
    end(QStringLiteral("the server could not be reached") + (known ? QStringLiteral(": ") + socket_->errorString() : QString()),
        true);
}

void QtWebSocketConnection::end(const QString& reason, bool unreachable)
{
    if (ended_) {
        return;
    }
    // The state is set before any waiter fails, so a resumed coroutine that calls send again gets
    // this error instead of queuing.
    ended_ = reason;
    unreachable_ = unreachable;
    open_ = false;
    const auto error = std::make_exception_ptr(WebSocketError(reason, unreachable));
    auto sends = std::exchange(pendingSends_, {});
    for (PendingSend& send : sends) {
        send.done.fail(error);
    }
    if (receiver_) {
        auto receiver = std::move(*receiver_);
        receiver_.reset();
        receiver.fail(error);
    }
}

} // namespace tf
