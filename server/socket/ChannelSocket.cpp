/*
 * Ties one connection's link to the request side: arriving text becomes frames for listeners, and
 * outgoing frames become text for the socket threads. Joins are a map from topic to join
 * reference, which push() reads to stamp its frames. The closed flag is set by the link's own
 * closed signal, not by close(), and from then on sends and closes do nothing.
 */
#include "server/socket/ChannelSocket.h"

#include "platform/clock/Clock.h"
#include "server/http/IdleWatch.h"
#include "server/websocket/WebSocketFrame.h"

#include <QPointer>

namespace tf::server {

ChannelSocket::ChannelSocket(SocketThreads& threads, SocketThreads::Link link, std::optional<Caller> caller, Clock& clock,
    std::chrono::milliseconds silenceLimit, QObject* parent)
    : QObject(parent), threads_(threads), link_(link), caller_(std::move(caller)), clock_(clock), lastHeard_(clock.now())
{
    connect(link_.link, &WebSocketLink::textReceived, this, &ChannelSocket::received);
    connect(link_.link, &WebSocketLink::heard, this, [this] { lastHeard_ = clock_.now(); });
    connect(link_.link, &WebSocketLink::closed, this, [this] {
        closed_ = true;
        emit disconnected();
    });
    // Silence is counted from construction, so a link that is never heard at all is closed too.
    IdleWatch::start(QPointer<QObject>(this), clock_, silenceLimit, [this] { return lastHeard_; },
        [this] { close(goingAway, "silent"); });
}

ChannelSocket::~ChannelSocket()
{
    // Signals are cut before the link is given back, so no lambda above runs on an object being
    // destroyed.
    link_.link->disconnect(this);
    threads_.release(link_);
}

void ChannelSocket::received(const QByteArray& text)
{
    // Text that does not parse is dropped without an answer, and the socket stays open.
    if (auto frame = PhoenixFrame::parse(text))
        emit frameReceived(*frame);
}

void ChannelSocket::send(const PhoenixFrame& frame)
{
    sendText(frame.serialize());
}

void ChannelSocket::sendText(const QByteArray& text)
{
    if (!closed_)
        threads_.send(link_, WebSocketFrame::text(text));
}

void ChannelSocket::push(const QString& topic, const QString& event, const JSONValue& payload)
{
    PhoenixFrame frame;
    // Empty when the topic is not joined; the frame is sent all the same.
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
    // A second join of the topic replaces the earlier reference.
    joins_.insert(topic, joinRef);
}

void ChannelSocket::dropJoin(const QString& topic)
{
    joins_.remove(topic);
}

void ChannelSocket::close(quint16 code, const QByteArray& reason)
{
    if (!closed_)
        threads_.close(link_, code, reason);
}

} // namespace tf::server
