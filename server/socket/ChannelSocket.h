#pragma once

#include "core/model/values/JSONValue.h"
#include "server/request/Caller.h"
#include "server/socket/PhoenixFrame.h"
#include "server/websocket/SocketThreads.h"

#include <QDateTime>
#include <QMap>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace tf {
class Clock;
}

namespace tf::server {

// One connected channel socket, on the request thread: its token's identity
// (none for an unknown token: it may connect but joins nothing), its joins
// by topic, and a watchdog that closes it after a silence. Its connection
// lives on a socket thread; frames go there to be sent.
class ChannelSocket : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxMessageBytes = 16 * 1024 * 1024;
    static constexpr quint16 policyViolation = 1008;
    static constexpr quint16 goingAway = 1001;

    ChannelSocket(SocketThreads& threads, SocketThreads::Link link, std::optional<Caller> caller, Clock& clock,
        std::chrono::milliseconds silenceLimit, QObject* parent = nullptr);
    ~ChannelSocket() override;

    const std::optional<Caller>& caller() const { return caller_; }

    void send(const PhoenixFrame& frame);
    // A frame's JSON text already written out.
    void sendText(const QByteArray& text);
    const SocketThreads::Link& link() const { return link_; }
    // A server push on a joined topic: [join_ref, null, topic, event, payload].
    void push(const QString& topic, const QString& event, const JSONValue& payload);

    std::optional<QString> joinRef(const QString& topic) const;
    void setJoin(const QString& topic, const QString& joinRef);
    void dropJoin(const QString& topic);
    QStringList topics() const { return joins_.keys(); }

    void close(quint16 code, const QByteArray& reason = {});
    bool isClosed() const { return closed_; }

    // The last "in_use" state, kept only for this socket.
    QString inUse;

signals:
    void frameReceived(const tf::server::PhoenixFrame& frame);
    void disconnected();

private:
    void received(const QByteArray& text);

    SocketThreads& threads_;
    SocketThreads::Link link_;
    std::optional<Caller> caller_;
    Clock& clock_;
    QDateTime lastHeard_;
    QMap<QString, QString> joins_;
    bool closed_ = false;
};

} // namespace tf::server
