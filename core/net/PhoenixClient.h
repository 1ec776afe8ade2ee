#pragma once

#include "core/model/values/JSONValue.h"
#include "core/net/WebSocketConnector.h"
#include "platform/async/AsyncQueue.h"
#include "platform/async/OneShot.h"
#include "platform/clock/Clock.h"
#include "platform/error/TfError.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tf {

// The Phoenix channels protocol (version 2) over one WebSocket: joins,
// leaves and pushes that wait for their reply, heartbeats, one stream of all
// other server messages, and a drop handler for a connection that broke by
// itself. It never reconnects or rejoins on its own; its owner does.
//
// Lives on one thread; every operation runs there. Create it with create():
// its loops hold it weakly. A clock that goes first ends its timers.
class PhoenixClient : public std::enable_shared_from_this<PhoenixClient> {
public:
    using Duration = Clock::Duration;

    // A server message that is not a reply.
    struct Message {
        QString topic;
        QString event;
        JSONValue payload;
        friend bool operator==(const Message&, const Message&) = default;
    };

    // The reply to a join, leave or push.
    struct Reply {
        QString status; // "ok" on success; "error" when the reply had no status
        JSONValue response;
    };

    class ClientError : public TfError {
    public:
        enum class Kind { joinFailed, notConnected, timeout, closed };
        ClientError(Kind kind, QString text = {});
        Kind kind() const noexcept { return kind_; }
        // For joinFailed: the JSON text of the reply's response.
        const QString& text() const noexcept { return text_; }
        friend bool operator==(const ClientError& a, const ClientError& b)
        {
            return a.kind_ == b.kind_ && a.text_ == b.text_;
        }

    private:
        Kind kind_;
        QString text_;
    };

    static std::shared_ptr<PhoenixClient> create(QUrl url, std::shared_ptr<WebSocketConnector> connector,
        Clock& clock, Duration heartbeatInterval, Duration timeout);
    ~PhoenixClient();
    PhoenixClient(const PhoenixClient&) = delete;
    PhoenixClient& operator=(const PhoenixClient&) = delete;

    bool isConnected() const { return connection_ != nullptr; }
    // Incremented each time a socket is established.
    std::int64_t generation() const { return generation_; }
    // Every server message that is not a reply, across reconnects; one reader.
    AsyncQueue<Message>& messages() { return messages_; }
    // Called once when the connection breaks by itself (not on disconnect()).
    void onDrop(std::function<void()> handler) { dropHandler_ = std::move(handler); }
    // Keeps only the messages of the topics `wanted` accepts when they
    // arrive; the others are dropped unread, their payload never parsed.
    // Without it every message is kept.
    void keepMessagesOf(std::function<bool(const QString& topic)> wanted) { wanted_ = std::move(wanted); }

    // Opens the socket unless one is open; the connector's error is thrown.
    QCoro::Task<void> connect();
    // Closes the socket; every waiting call fails with closed.
    void disconnect();
    // Joins a topic; gives the reply's response, or throws joinFailed.
    QCoro::Task<JSONValue> join(QString topic, JSONValue payload);
    // Leaves a joined topic; a topic never joined sends nothing.
    QCoro::Task<void> leave(QString topic);
    // Sends an event and gives the whole reply, whatever its status.
    QCoro::Task<Reply> push(QString topic, QString event, JSONValue payload);

private:
    PhoenixClient(QUrl url, std::shared_ptr<WebSocketConnector> connector, Clock& clock,
        Duration heartbeatInterval, Duration timeout);

    QString nextReference();
    QCoro::Task<Reply> send(std::optional<QString> joinRef, QString ref, QString topic, QString event,
        JSONValue payload);
    void handle(const std::optional<JSONValue>& frame);
    // A message no one wants, told from the frame's head alone.
    bool unwanted(const QString& text) const;
    void reset(const ClientError& error);
    void resolveWaiter(const QString& ref, Reply reply);
    void failWaiter(const QString& ref, std::exception_ptr error);
    // Gives the call `ref` its reply timeout.
    void expireLater(const QString& ref);
    // Forgets the connection, closes `connection` if given, then reports the drop.
    void connectionLost(const std::shared_ptr<WebSocketConnection>& connection);

    static QCoro::Task<void> readLoop(std::weak_ptr<PhoenixClient> weak,
        std::shared_ptr<WebSocketConnection> connection, std::int64_t generation);
    static QCoro::Task<void> heartbeatLoop(std::weak_ptr<PhoenixClient> weak, Clock::Handle clock,
        Duration interval, std::int64_t generation);
    static QCoro::Task<void> sendFrame(std::weak_ptr<PhoenixClient> weak,
        std::shared_ptr<WebSocketConnection> connection, QString text, QString ref);
    static QCoro::Task<void> expireDue(std::weak_ptr<PhoenixClient> weak, Clock::Handle clock, Duration timeout);

    QUrl url_;
    std::shared_ptr<WebSocketConnector> connector_;
    Clock::Handle clock_;
    Duration heartbeatInterval_;
    Duration timeout_;
    std::shared_ptr<WebSocketConnection> connection_;
    std::int64_t generation_ = 0;
    std::int64_t nextRef_ = 0;
    std::map<QString, OneShot<Reply>> waiting_;
    // The reply deadlines in the order the calls went out, which is their
    // order in time too: one sleep, until the oldest call still waiting, stands
    // for them all, so a long run of calls keeps no timer per call.
    struct Deadline {
        QDateTime at;
        QString ref;
    };
    std::deque<Deadline> deadlines_;
    bool expiring_ = false;
    std::map<QString, QString> joinRefs_;
    std::function<void()> dropHandler_;
    std::function<bool(const QString&)> wanted_;
    AsyncQueue<Message> messages_;
};

} // namespace tf
