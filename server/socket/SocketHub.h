#pragma once

#include "core/model/values/JSONValue.h"
#include "server/request/Caller.h"
#include "server/socket/Channel.h"
#include "server/socket/PhoenixFrame.h"
#include "server/http/FairTurns.h"
#include "server/websocket/SocketThreads.h"

#include <QHash>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tf {
class Clock;
}

namespace tf::server {

class ChannelSocket;
class ServerLog;

// Every open channel socket: frames in, replies, heartbeats, joins and
// leaves, and pushes out to the sockets joined to a topic. Lives on the
// request thread; the connections themselves live on the socket threads.
class SocketHub : public QObject {
    Q_OBJECT
public:
    // Finds who a socket token belongs to; nullopt for an unknown or
    // revoked token.
    using Authenticator = std::function<std::optional<Caller>(const QByteArray& token)>;

    // Frames other than heartbeats take turns by user in `turns`.
    SocketHub(SocketThreads& threads, FairTurns& turns, Clock& clock, std::chrono::milliseconds silenceLimit, Authenticator authenticate,
        const ServerLog& log, QObject* parent = nullptr);
    ~SocketHub() override;

    void addChannel(std::unique_ptr<Channel> channel);

    // Takes a connection whose upgrade the HTTP side accepted, with the
    // token of its URL.
    void accept(SocketThreads::Link link, const QByteArray& token);

    // Which of the sockets joined to a topic a push goes to.
    using Wanted = std::function<bool(const ChannelSocket&)>;

    // Sends to every socket joined to `topic` (but `except`). The payload
    // is written out once; sockets joined under the same reference get the
    // very same frame, handed to the socket threads in one task each.
    void pushToTopic(const QString& topic, const QString& event, const JSONValue& payload,
        const ChannelSocket* except = nullptr);
    // The same for the joined sockets `wanted` accepts.
    void pushToTopicIf(const QString& topic, const QString& event, const JSONValue& payload, const Wanted& wanted);
    // Ends the joins of `topic` held by sockets of `userId`, with "phx_close".
    void closeTopicFor(const QString& userId, const QString& topic);
    // Closes every socket of a revoked device (code 1008).
    void closeDevice(const QString& deviceId);

    std::vector<ChannelSocket*> socketsOn(const QString& topic) const;
    // Whether any socket is joined to `topic`.
    bool listens(const QString& topic) const { return joined_.contains(topic); }
    std::size_t socketCount() const { return sockets_.size(); }

private:
    void received(ChannelSocket* socket, const PhoenixFrame& frame);
    void handle(ChannelSocket& socket, const PhoenixFrame& frame);
    // A frame whose payload was too large to read gets its refusal only.
    void refuseUnread(ChannelSocket& socket, const PhoenixFrame& frame);
    void handleJoin(ChannelSocket& socket, const PhoenixFrame& frame);
    void handleLeave(ChannelSocket& socket, const PhoenixFrame& frame);
    void handleEvent(ChannelSocket& socket, const PhoenixFrame& frame);
    void endJoin(ChannelSocket& socket, const QString& topic);
    void pushEncoded(const QString& topic, const QString& event, const QByteArray& payloadJson, const Wanted& wanted);
    void remove(ChannelSocket* socket);
    Channel* channelFor(const QString& topic) const;
    Channel::Outcome failed(const QString& event, const std::exception& e) const;

    SocketThreads& threads_;
    FairTurns& turns_;
    Clock& clock_;
    std::chrono::milliseconds silenceLimit_;
    Authenticator authenticate_;
    const ServerLog& log_;
    std::vector<std::unique_ptr<Channel>> channels_;
    std::vector<ChannelSocket*> sockets_;
    // A socket joined to a topic, with the reference of its join: a push
    // reads it here rather than from each socket's joins.
    struct Joined {
        ChannelSocket* socket;
        QString ref;
    };
    // The sockets joined to each topic, in the order they joined.
    QHash<QString, std::vector<Joined>> joined_;
};

} // namespace tf::server
