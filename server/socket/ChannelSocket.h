#pragma once

#include "core/model/values/JSONValue.h"
#include "server/request/Caller.h"
#include "server/socket/PhoenixFrame.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QWebSocket>

#include <chrono>
#include <memory>
#include <optional>

namespace tf {
class Clock;
}

namespace tf::server {

// One connected channel socket: its token's identity (none for an unknown
// token: it may connect but joins nothing), its joins by topic, and a
// watchdog that closes it after a silence.
class ChannelSocket : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxMessageBytes = 16 * 1024 * 1024;

    // A message over the cap gets close code 1009 from the WebSocket itself.
    ChannelSocket(std::unique_ptr<QWebSocket> socket, std::optional<Caller> caller, Clock& clock,
        std::chrono::milliseconds silenceLimit, QObject* parent = nullptr);
    ~ChannelSocket() override;

    const std::optional<Caller>& caller() const { return caller_; }

    void send(const PhoenixFrame& frame);
    // A frame already written out (shared by every socket it goes to).
    void sendText(const QString& text);
    // A server push on a joined topic: [join_ref, null, topic, event, payload].
    void push(const QString& topic, const QString& event, const JSONValue& payload);

    std::optional<QString> joinRef(const QString& topic) const;
    void setJoin(const QString& topic, const QString& joinRef);
    void dropJoin(const QString& topic);
    QStringList topics() const { return joins_.keys(); }

    void close(QWebSocketProtocol::CloseCode code, const QString& reason = {});

    // The last "in_use" state, kept only for this socket.
    QString inUse;

signals:
    void frameReceived(const tf::server::PhoenixFrame& frame);
    void disconnected();

private:
    void received(const QString& text);

    std::unique_ptr<QWebSocket> socket_;
    std::optional<Caller> caller_;
    Clock& clock_;
    QDateTime lastHeard_;
    QMap<QString, QString> joins_;
    bool closed_ = false;
};

} // namespace tf::server
