/*
 * Runs the request-thread side of the channel sockets. A frame comes in through received, waits
 * for its turn unless it is a heartbeat, and goes through handle to the channel whose prefix fits
 * its topic. The channel's outcome becomes the reply. A join is recorded twice, in the socket and
 * in joined_, and the two have to change together: handleJoin writes both and endJoin clears both.
 * Pushes read joined_ alone.
 */
#include "server/socket/SocketHub.h"

#include "platform/clock/Clock.h"
#include "server/log/ServerLog.h"
#include "server/request/ApiFailure.h"
#include "server/socket/ChannelSocket.h"
#include "server/websocket/WebSocketFrame.h"

#include <QPointer>

#include <algorithm>

namespace tf::server {

namespace {

const QString heartbeatTopic = QStringLiteral("phoenix");

} // namespace

// The threads, turns, clock and log are kept by reference, so they have to outlive the hub.
SocketHub::SocketHub(SocketThreads& threads, FairTurns& turns, Clock& clock, std::chrono::milliseconds silenceLimit,
    Authenticator authenticate, const ServerLog& log, QObject* parent)
    : QObject(parent),
      threads_(threads),
      turns_(turns),
      clock_(clock),
      silenceLimit_(silenceLimit),
      authenticate_(std::move(authenticate)),
      log_(log)
{
}

SocketHub::~SocketHub()
{
    // Disconnected first, so that no signal during the deletion reaches remove, which would erase
    // from sockets_ while this loop walks it. Channels are not told of the joins that end this
    // way.
    for (ChannelSocket* socket : sockets_) {
        socket->disconnect(this);
        delete socket;
    }
}

// The order of adding counts: channelFor takes the first channel whose prefix fits, so a longer
// prefix has to come before a shorter one that it begins with.
void SocketHub::addChannel(std::unique_ptr<Channel> channel)
{
    channels_.push_back(std::move(channel));
}

void SocketHub::accept(SocketThreads::Link link, const QByteArray& token)
{
    // An empty token is not looked up. A socket without a caller is still opened: its heartbeats
    // are answered and its joins refused.
    std::optional<Caller> caller = token.isEmpty() ? std::nullopt : authenticate_(token);
    auto* socket = new ChannelSocket(threads_, link, std::move(caller), clock_, silenceLimit_, this);
    sockets_.push_back(socket);
    connect(socket, &ChannelSocket::frameReceived, this, [this, socket](const PhoenixFrame& frame) { received(socket, frame); });
    connect(socket, &ChannelSocket::disconnected, this, [this, socket] { remove(socket); });
    // Started only once both signals are connected, so that no frame or disconnect goes unheard.
    threads_.start(link);
}

void SocketHub::received(ChannelSocket* socket, const PhoenixFrame& frame)
{
    // Only the heartbeat is special on "phoenix"; anything else there is an
    // unmatched join or an event on a topic not joined, and is answered.
    if (frame.topic == heartbeatTopic && frame.event == QLatin1String("heartbeat")) {
        // Answered at once, outside the turns, so a user's waiting requests don't hold it up.
        socket->send(frame.reply(true, JSONValue::Object{}));
        return;
    }
    // A socket's frames keep their order: all of them take the user's turns.
    const QString key = socket->caller() ? QStringLiteral("user:") + socket->caller()->userId
                                         : QStringLiteral("socket:") + QString::number(quintptr(socket), 16);
    // The turn may come after the socket has closed or been deleted. The QPointer is then null, or
    // isClosed is true, and the frame is dropped. The frame is captured by value because the
    // caller's reference may be gone by then.
    turns_.run(key, [this, guard = QPointer<ChannelSocket>(socket), frame] {
        if (guard && !guard->isClosed())
            handle(*guard, frame);
    });
}

void SocketHub::handle(ChannelSocket& socket, const PhoenixFrame& frame)
{
    // Checked before the event, since the payload was not read: even a join or a leave is refused
    // here and changes no join.
    if (frame.unread != PhoenixFrame::Unread::no)
        refuseUnread(socket, frame);
    else if (frame.event == QLatin1String("phx_join"))
        handleJoin(socket, frame);
    else if (frame.event == QLatin1String("phx_leave"))
        handleLeave(socket, frame);
    else
        handleEvent(socket, frame);
}

void SocketHub::refuseUnread(ChannelSocket& socket, const PhoenixFrame& frame)
{
    const QString message = frame.unread == PhoenixFrame::Unread::tooManyValues
        ? QStringLiteral("The request body holds too many values")
        : QStringLiteral("The request body is nested too deeply");
    // A request is refused as its REST form would be; any other event with
    // its reason alone.
    if (frame.event == QLatin1String("request")) {
        // The same shape as a failed request has in UserChannel, a status with a body, so a client
        // reads both alike.
        socket.send(frame.reply(false,
            JSONValue::object({{QStringLiteral("status"), JSONValue(413)},
                {QStringLiteral("body"), ApiFailure::error(413, QStringLiteral("too_large"), message).body()}})));
        log_.request(QStringLiteral("socket request"), frame.topic, 413);
    } else {
        socket.send(frame.reply(false, Channel::refuse(QStringLiteral("too_large")).response));
    }
}

void SocketHub::handleJoin(ChannelSocket& socket, const PhoenixFrame& frame)
{
    // A socket of an unknown or revoked token joins nothing, whatever the topic.
    Channel* channel = channelFor(frame.topic);
    // This stands unless the socket has a caller.
    Channel::Outcome outcome = Channel::refuse(QStringLiteral("unauthorized"));
    if (socket.caller() && !channel) {
        outcome = Channel::refuse(QStringLiteral("unmatched_topic"));
    } else if (socket.caller()) {
        // The id is what follows the prefix: "user:42" under "user:" gives "42".
        const QString id = frame.topic.mid(channel->prefix().size());
        try {
            outcome = channel->join(socket, frame.topic, id, frame.payload);
        } catch (const std::exception& e) {
            outcome = failed(frame.event, e);
        }
    }
    if (!outcome.ok) {
        // A refused repeat also ends the join that the socket already held on the topic.
        if (socket.joinRef(frame.topic))
            endJoin(socket, frame.topic);
        socket.send(frame.reply(false, outcome.response));
        return;
    }
    // A repeated join replaces the earlier one without a close.
    const QString ref = frame.joinRef.value_or(frame.ref.value_or(QString()));
    // The entry is made only after the join is accepted. A refused one would otherwise leave an
    // empty list behind, and listens would report the topic as joined.
    std::vector<Joined>& on = joined_[frame.topic];
    auto held = std::find_if(on.begin(), on.end(), [&socket](const Joined& j) { return j.socket == &socket; });
    // One entry for each socket, however often it joins, so a push reaches it once. A repeat under
    // "2" after "1" changes the reference in place and keeps the socket's position.
    if (held == on.end())
        on.push_back(Joined{&socket, ref});
    else
        held->ref = ref;
    socket.setJoin(frame.topic, ref);
    socket.send(frame.reply(true, outcome.response));
    // Told after the reply is sent, so whatever the channel pushes from here follows the answer to
    // the join.
    channel->joined(socket, frame.topic);
}

// Leaving a topic that was not joined is answered with ok as well.
void SocketHub::handleLeave(ChannelSocket& socket, const PhoenixFrame& frame)
{
    if (socket.joinRef(frame.topic))
        endJoin(socket, frame.topic);
    socket.send(frame.reply(true, JSONValue::Object{}));
}

void SocketHub::handleEvent(ChannelSocket& socket, const PhoenixFrame& frame)
{
    Channel* channel = channelFor(frame.topic);
    if (!channel || !socket.joinRef(frame.topic)) {
        socket.send(frame.reply(false, Channel::refuse(QStringLiteral("not_joined")).response));
        return;
    }
    Channel::Outcome outcome;
    try {
        outcome = channel->handle(socket, frame.topic, frame.event, frame.payload);
    } catch (const std::exception& e) {
        outcome = failed(frame.event, e);
    }
    // The reply goes before the outcome's follow-up, so the messages a request gives rise to come
    // after its own answer.
    socket.send(frame.reply(outcome.ok, outcome.response));
    if (outcome.after)
        outcome.after();
}

void SocketHub::endJoin(ChannelSocket& socket, const QString& topic)
{
    socket.dropJoin(topic);
    auto it = joined_.find(topic);
    if (it != joined_.end()) {
        std::erase_if(*it, [&socket](const Joined& j) { return j.socket == &socket; });
        // An empty list is removed, because listens and the push methods take the key alone as a
        // sign that someone is joined.
        if (it->empty())
            joined_.erase(it);
    }
    // Told last, when neither record names the socket on this topic any more.
    if (Channel* channel = channelFor(topic))
        channel->left(socket, topic);
}

void SocketHub::pushToTopic(const QString& topic, const QString& event, const JSONValue& payload, const ChannelSocket* except)
{
    // Asked first, so that a payload nobody listens for is not serialized. With a null `except`
    // the test holds for every socket.
    if (joined_.contains(topic))
        pushEncoded(topic, event, payload.serialize(), [except](const ChannelSocket& socket) { return &socket != except; });
}

void SocketHub::pushToTopicIf(const QString& topic, const QString& event, const JSONValue& payload, const Wanted& wanted)
{
    if (joined_.contains(topic))
        pushEncoded(topic, event, payload.serialize(), wanted);
}

void SocketHub::pushEncoded(const QString& topic, const QString& event, const QByteArray& payloadJson, const Wanted& wanted)
{
    const auto on = joined_.constFind(topic);
    if (on == joined_.constEnd())
        return;
    // One frame for each reference the sockets joined under: few, often one.
    std::vector<QString> refs;
    // Runs parallel to refs: the frame at an index carries the reference at that index. Sockets
    // joined under "1", "3" and "1" give two frames, the first going to two links.
    std::vector<SocketThreads::Broadcast> broadcasts;
    for (const Joined& j : *on) {
        // A closed socket stays in joined_ until remove has run, so it is passed over here.
        if (j.socket->isClosed() || !wanted(*j.socket))
            continue;
        auto ref = std::find(refs.begin(), refs.end(), j.ref);
        if (ref == refs.end()) {
            refs.push_back(j.ref);
            broadcasts.push_back(
                SocketThreads::Broadcast{WebSocketFrame::text(PhoenixFrame::pushText(j.ref, topic, event, payloadJson)), {}});
            // Taken anew, as push_back may have moved the vector and left the old iterator
            // invalid.
            ref = refs.end() - 1;
        }
        broadcasts[static_cast<std::size_t>(ref - refs.begin())].to.push_back(j.socket->link());
    }
    threads_.send(broadcasts);
}

void SocketHub::closeTopicFor(const QString& userId, const QString& topic)
{
    // Walks the copy socketsOn returns, since endJoin erases from the list in joined_.
    for (ChannelSocket* socket : socketsOn(topic)) {
        if (socket->caller() && socket->caller()->userId == userId) {
            socket->push(topic, QStringLiteral("phx_close"), JSONValue::Object{});
            endJoin(*socket, topic);
        }
    }
}

void SocketHub::closeDevice(const QString& deviceId)
{
    // A copy, because a close that ends in the disconnected signal makes remove erase from
    // sockets_. The joins end there too, not here.
    const std::vector<ChannelSocket*> all = sockets_;
    for (ChannelSocket* socket : all) {
        if (socket->caller() && socket->caller()->deviceId == deviceId)
            socket->close(ChannelSocket::policyViolation, "signed out");
    }
}

// The pointers are the hub's own and last only until the socket is removed, so don't keep them.
std::vector<ChannelSocket*> SocketHub::socketsOn(const QString& topic) const
{
    std::vector<ChannelSocket*> out;
    const auto on = joined_.constFind(topic);
    if (on != joined_.constEnd()) {
        for (const Joined& j : *on)
            out.push_back(j.socket);
    }
    return out;
}

void SocketHub::remove(ChannelSocket* socket)
{
    auto it = std::find(sockets_.begin(), sockets_.end(), socket);
    // A second signal from the same socket ends here, so its joins end once and it is deleted
    // once.
    if (it == sockets_.end())
        return;
    sockets_.erase(it);
    for (const QString& topic : socket->topics())
        endJoin(*socket, topic);
    // Deleted later, as this runs inside a signal of the socket itself.
    socket->deleteLater();
}

Channel* SocketHub::channelFor(const QString& topic) const
{
    for (const auto& channel : channels_) {
        // The topic has to be longer than the prefix: "user:" alone names nobody and matches no
        // channel.
        if (topic.startsWith(channel->prefix()) && topic.size() > channel->prefix().size())
            return channel.get();
    }
    return nullptr;
}

} // namespace tf::server

namespace tf::server {

// The exception's text goes to the log only; the client learns no more than "server_error".
Channel::Outcome SocketHub::failed(const QString& event, const std::exception& e) const
{
    log_.warning(QStringLiteral("socket %1 failed: %2").arg(event, QString::fromUtf8(e.what())));
    return Channel::refuse(QStringLiteral("server_error"));
}

} // namespace tf::server
