#include "server/websocket/WebSocketLink.h"

#include "server/websocket/WebSocketFrame.h"

#include <cerrno>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace tf::server {

namespace {

// Bytes handed to the socket ahead of what it has sent; the rest waits in
// the link's queue, where whole frames can still be dropped.
constexpr qint64 writeAheadBytes = 256 * 1024;
// How long a close waits for the peer's own close before it cuts.
constexpr int lingerMs = 5000;
constexpr quint16 normalClosure = 1000;

// Hands the kernel what it takes of `bytes` at once: the count, 0 when it
// takes nothing now or the connection failed (the socket's own write then
// finds out, as it would have).
qint64 sendNow(qintptr descriptor, const QByteArray& bytes)
{
    qint64 sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(static_cast<int>(descriptor), bytes.constData() + sent,
            static_cast<std::size_t>(bytes.size() - sent), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return sent;
}

} // namespace

WebSocketLink::WebSocketLink(QTcpSocket* socket, Limits limits)
    : socket_(socket), limits_(limits), reader_(limits.maxMessageBytes), lingerLimit_(this)
{
    socket_->setParent(this);
    lingerLimit_.setSingleShot(true);
    lingerLimit_.setInterval(lingerMs);
    connect(&lingerLimit_, &QTimer::timeout, this, [this] {
        if (socket_)
            socket_->abort();
    });
}

WebSocketLink::WebSocketLink(qintptr descriptor, QByteArray early, Limits limits)
    : descriptor_(descriptor), early_(std::move(early)), limits_(limits), reader_(limits.maxMessageBytes), lingerLimit_(this)
{
    lingerLimit_.setSingleShot(true);
    lingerLimit_.setInterval(lingerMs);
    connect(&lingerLimit_, &QTimer::timeout, this, [this] {
        if (socket_)
            socket_->abort();
    });
}

WebSocketLink::~WebSocketLink()
{
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    } else if (descriptor_ >= 0) {
        ::close(static_cast<int>(descriptor_));
    }
}

void WebSocketLink::start()
{
    if (!socket_) {
        socket_ = new QTcpSocket(this);
        socket_->setReadBufferSize(0);
        if (!socket_->setSocketDescriptor(descriptor_)) {
            ended();
            return;
        }
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        direct_ = true;
    }
    descriptor_ = -1;
    connect(socket_, &QTcpSocket::readyRead, this, &WebSocketLink::readIncoming);
    connect(socket_, &QTcpSocket::bytesWritten, this, &WebSocketLink::pump);
    connect(socket_, &QTcpSocket::disconnected, this, &WebSocketLink::ended);
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        ended();
        return;
    }
    take(std::exchange(early_, QByteArray()));
    if (!ended_)
        readIncoming();
}

void WebSocketLink::readIncoming()
{
    take(socket_->readAll());
}

void WebSocketLink::take(const QByteArray& bytes)
{
    if (closing_ && reader_.failed())
        return;
    for (const FrameReader::Event& event : reader_.feed(bytes)) {
        handle(event);
        if (ended_)
            return;
    }
}

void WebSocketLink::handle(const FrameReader::Event& event)
{
    switch (event.kind) {
    case FrameReader::Kind::Text:
        if (!closing_) {
            emit heard();
            emit textReceived(event.data);
        }
        return;
    case FrameReader::Kind::Binary:
        if (!closing_)
            emit heard();
        return;
    case FrameReader::Kind::Ping:
        if (!closing_)
            send(WebSocketFrame::pong(event.data));
        return;
    case FrameReader::Kind::Pong:
        return;
    case FrameReader::Kind::Close:
        // The peer's close: answered with its code, unless this side began.
        if (!closing_)
            closeWith(event.code ? event.code : normalClosure);
        socket_->disconnectFromHost();
        return;
    case FrameReader::Kind::Failed:
        closeWith(event.code);
        return;
    }
}

void WebSocketLink::send(const QByteArray& frame)
{
    if (closing_ || ended_)
        return;
    if (queued_ > limits_.backlogBytes) {
        closeWith(tooSlow, "too slow");
        return;
    }
    // Nothing waits before it: the frame goes to the kernel at once, with
    // no copy into the socket's buffer; what the kernel does not take now
    // waits there.
    if (direct_ && queue_.empty() && socket_->bytesToWrite() == 0) {
        const qint64 sent = sendNow(socket_->socketDescriptor(), frame);
        if (sent < frame.size()) {
            socket_->write(frame.constData() + sent, frame.size() - sent);
            socket_->flush();
        }
        return;
    }
    queue_.push_back(frame);
    queued_ += frame.size();
    pump();
}

void WebSocketLink::pump()
{
    bool wrote = false;
    while (!queue_.empty() && socket_->bytesToWrite() < writeAheadBytes) {
        socket_->write(queue_.front());
        queued_ -= queue_.front().size();
        queue_.pop_front();
        wrote = true;
    }
    // Out now, not on the socket's next write notification.
    if (wrote)
        socket_->flush();
}

void WebSocketLink::closeWith(quint16 code, const QByteArray& reason)
{
    if (closing_ || ended_)
        return;
    closing_ = true;
    queue_.clear();
    queued_ = 0;
    socket_->write(WebSocketFrame::close(code, reason));
    socket_->flush();
    lingerLimit_.start();
    announceClosed();
}

void WebSocketLink::announceClosed()
{
    if (announced_)
        return;
    announced_ = true;
    emit closed();
}

void WebSocketLink::ended()
{
    if (ended_)
        return;
    ended_ = true;
    closing_ = true;
    queue_.clear();
    queued_ = 0;
    lingerLimit_.stop();
    announceClosed();
    if (released_)
        deleteLater();
}

void WebSocketLink::release()
{
    released_ = true;
    if (!ended_ && !closing_ && socket_)
        socket_->abort();
    if (ended_)
        deleteLater();
}

} // namespace tf::server
