#pragma once

#include "core/net/ApiTransport.h"
#include "core/net/InUse.h"
#include "core/net/LiveSource.h"
#include "core/net/PhoenixClient.h"
#include "core/net/PushDevice.h"
#include "platform/async/AsyncQueue.h"
#include "platform/async/OneShot.h"
#include "platform/clock/Clock.h"

#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tf {

// The program's one connection to the server: every request as a "request"
// message on the user channel ("user:<id>"), the live messages fanned out by
// topic, the other channels joined with counts and rejoined after every
// reconnect, and the in-use state and push device. It never reconnects by
// itself: the next call that needs the server does.
//
// Create it with create().
class SocketTransport final : public ApiTransport,
                              public LiveSource,
                              public std::enable_shared_from_this<SocketTransport> {
public:
    static constexpr Clock::Duration heartbeatInterval = std::chrono::seconds(25);
    static constexpr Clock::Duration replyTimeout = std::chrono::seconds(15);

    // The messages of one topic, in arrival order. Destroying it (or
    // cancel()) ends the subscription; next() then gives nullopt.
    class Subscription {
    public:
        ~Subscription();
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        AsyncQueue<PhoenixClient::Message>::Awaiter next() const { return queue_->next(); }
        void cancel();

    private:
        friend class SocketTransport;
        Subscription(std::weak_ptr<SocketTransport> transport, QString topic, std::uint64_t id,
            std::shared_ptr<AsyncQueue<PhoenixClient::Message>> queue);
        std::weak_ptr<SocketTransport> transport_;
        QString topic_;
        std::uint64_t id_;
        std::shared_ptr<AsyncQueue<PhoenixClient::Message>> queue_;
    };

    static std::shared_ptr<SocketTransport> create(QUrl baseURL, QString token, QString userID,
        std::shared_ptr<WebSocketConnector> connector, Clock& clock = Clock::system());
    ~SocketTransport() override;

    // wss for an https address, ws otherwise; path "/socket/websocket";
    // query token then vsn. Never log it: use Redaction::describe.
    static QUrl socketURL(const QUrl& baseURL, const QString& token);

    const QString& topic() const { return topic_; }
    bool isConnected() const { return client_->isConnected() && joined_; }
    // Connects and joins the user channel when needed; true when it did.
    QCoro::Task<bool> ensureConnected();

    QCoro::Task<JSONValue> request(QString method, QString path, JSONValue body) override;
    // An event on any topic; the reply whatever its status.
    QCoro::Task<PhoenixClient::Reply> push(QString topic, QString event, JSONValue payload);
    // Counted joins of other channels, kept across reconnects.
    QCoro::Task<void> join(QString topic);
    QCoro::Task<void> leave(QString topic);
    std::unique_ptr<Subscription> subscribe(QString topic);
    // subscribe() as a live feed.
    std::shared_ptr<LiveFeed> listen(const QString& topic) override;

    QCoro::Task<void> setInUse(InUse state);
    std::optional<bool> pushOn() const { return pushOn_; }
    // Runs `callback` now when push is on, else once when a join says so.
    void onPushOn(std::function<void()> callback);
    QCoro::Task<bool> registerPush(PushDevice device);
    bool pushRegistered() const { return pushDevice_.has_value(); }
    QCoro::Task<void> removePush();

    // Closes the socket; topics, subscriptions, in-use state and the push
    // device stay for the next connection.
    void disconnect();
    // Closes the socket for good, as a session ends: every later call that
    // needs the server fails with closed, and nothing connects again (a
    // walk or a push still under way ends at its next request).
    void close();
    bool isClosed() const { return closed_; }
    // Called when a connection whose user channel was joined breaks by
    // itself. A connection that fails before its join is no drop: the call
    // that was connecting fails, and its caller decides when to try again.
    void onDrop(std::function<void()> handler);

    // Counted joins per topic (for tests and diagnostics).
    const std::map<QString, int>& topics() const { return topics_; }

private:
    SocketTransport(QUrl baseURL, QString token, QString userID, std::shared_ptr<WebSocketConnector> connector,
        Clock& clock);

    QCoro::Task<bool> connectAndJoin();
    QCoro::Task<void> sendQuietly(QString event, JSONValue payload);
    void deliver(const PhoenixClient::Message& message);
    void unsubscribe(const QString& topic, std::uint64_t id);
    bool isSubscribed(const QString& topic) const;
    static JSONValue mapRequestReply(const PhoenixClient::Reply& reply);
    static QCoro::Task<void> pump(std::weak_ptr<SocketTransport> weak, std::weak_ptr<PhoenixClient> client);

    QUrl baseURL_;
    std::shared_ptr<PhoenixClient> client_;
    QString topic_;
    bool joined_ = false;
    // The client's connection whose user channel was joined; -1 for none.
    std::int64_t joinedGeneration_ = -1;
    std::map<QString, int> topics_;
    std::optional<bool> pushOn_;
    std::optional<InUse> inUse_;
    std::optional<PushDevice> pushDevice_;
    std::function<void()> whenPushOn_;
    std::map<QString, std::map<std::uint64_t, std::shared_ptr<AsyncQueue<PhoenixClient::Message>>>> subscribers_;
    std::uint64_t nextSubscriber_ = 0;
    bool pumpStarted_ = false;
    // One connect and join at a time; later callers wait for it.
    bool connecting_ = false;
    std::vector<OneShot<bool>> connectWaiters_;
    bool closed_ = false;
};

} // namespace tf
