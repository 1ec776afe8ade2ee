#include "server/socket/ChannelSocket.h"

#include "platform/clock/Clock.h"
#include "server/http/IdleWatch.h"

#include <QPointer>

namespace tf::server {

ChannelSocket::ChannelSocket(std::unique_ptr<QWebSocket> socket, std::optional<Caller> caller, Clock& clock,
    std::chrono::milliseconds silenceLimit, QObject* parent)
    : QObject(parent), socket_(std::move(socket)), caller_(std::move(caller)), clock_(clock), lastHeard_(clock.now())
{
    socket_->setMaxAllowedIncomingMessageSize(maxMessageBytes);
    socket_->setMaxAllowedIncomingFrameSize(maxMessageBytes);
    connect(socket_.get(), &QWebSocket::textMessageReceived, this, &ChannelSocket::received);
    connect(socket_.get(), &QWebSocket::binaryMessageReceived, this, [this] { lastHeard_ = clock_.now(); });
    connect(socket_.get(), &QWebSocket::disconnected, this, [this] {
        closed_ = true;
        emit disconnected();
    });
    IdleWatch::start(QPointer<QObject>(this), clock_, silenceLimit, [this] { return lastHeard_; },
        [this] { close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("silent")); });
}

ChannelSocket::~ChannelSocket()
{
    socket_->disconnect(this);
    if (!closed_)
        socket_->abort();
}

void ChannelSocket::received(const QString& text)
{
    lastHeard_ = clock_.now();
    if (auto frame = PhoenixFrame::parse(text.toUtf8()))
        emit frameReceived(*frame);
}

void ChannelSocket::send(const PhoenixFrame& frame)
{
    sendText(QString::fromUtf8(frame.serialize()));
}

void ChannelSocket::sendText(const QString& text)
{
    if (closed_)
        return;
    socket_->sendTextMessage(text);
    // Out now, not on the socket's next write notification: a fan-out to
    // many sockets would otherwise wait for the event loop to come round
    // to each of them.
    socket_->flush();
}

void ChannelSocket::push(const QString& topic, const QString& event, const JSONValue& payload)
{
    PhoenixFrame frame;
    frame.joinRef = joinRef(topic);
    frame.topic = topic;
    frame.event = event;
    frame.payload = payload;
    send(frame);
}

std::optional<QString> ChannelSocket::joinRef(const QString& topic) const
{
    auto it = joins_.constFind(topic);
    if (it == joins_.constEnd())
        return std::nullopt;
    return *it;
}

void ChannelSocket::setJoin(const QString& topic, const QString& joinRef)
{
    joins_.insert(topic, joinRef);
}

void ChannelSocket::dropJoin(const QString& topic)
{
    joins_.remove(topic);
}

void ChannelSocket::close(QWebSocketProtocol::CloseCode code, const QString& reason)
{
    if (closed_)
        return;
    socket_->close(code, reason);
}

} // namespace tf::server
