/*
 * Carries requests, pushes and topic messages over one PhoenixClient. Calls that need the socket
 * pass through ensureConnected(), where one caller connects and the others wait for its result;
 * connectAndJoin() then joins the user topic and restores the remembered state and held topics.
 * Incoming messages flow from the client through pump() to deliver(), which puts them into the
 * queues of the topic's subscriptions. Joining and subscribing are separate: topics_ counts joins,
 * subscribers_ holds queues, and subscribe() sends nothing to the server.
 */
#include "core/net/SocketTransport.h"

#include "core/net/ApiError.h"
#include "core/net/NetLog.h"
#include "core/net/Redaction.h"
#include "core/net/ServerSecurity.h"
#include "core/net/SocketLiveFeed.h"

#include <QUrlQuery>

namespace tf {

namespace {

JSONValue emptyObject()
{
    return JSONValue(JSONValue::Object{});
}

// Payloads are built outside the coroutines: GCC 12 cannot hold an
// initializer list across a co_await.
JSONValue inUsePayload(InUse state)
{
    return JSONValue::object({{"state", state.rawValue()}});
}

JSONValue requestPayload(const QString& method, const QString& path, JSONValue body)
{
    return JSONValue::object({{"method", method}, {"path", path}, {"params", std::move(body)}});
}

// The socket address has the token in its query, so error text is redacted before it goes to the
// log.
QString errorText(const std::exception& e)
{
    return Redaction::redactTokens(QString::fromUtf8(e.what()));
}

} // namespace

SocketTransport::Subscription::Subscription(std::weak_ptr<SocketTransport> transport, QString topic,
    std::uint64_t id, std::shared_ptr<AsyncQueue<PhoenixClient::Message>> queue)
    : transport_(std::move(transport)), topic_(std::move(topic)), id_(id), queue_(std::move(queue))
{
}

SocketTransport::Subscription::~Subscription()
{
    cancel();
}

// Also runs from the destructor, so it must bear a second call: by then transport_ is empty and
// the unsubscribe is skipped. The queue is finished even when the transport is gone, which ends a
// pending next().
void SocketTransport::Subscription::cancel()
{
    if (auto transport = transport_.lock()) {
        transport->unsubscribe(topic_, id_);
    }
    transport_.reset();
    queue_->finish();
}

// The filter needs a weak pointer to the transport, which does not exist until a shared_ptr owns
// it. That is why it is installed here and not in the constructor.
std::shared_ptr<SocketTransport> SocketTransport::create(QUrl baseURL, QString token, QString userID,
    std::shared_ptr<WebSocketConnector> connector, Clock& clock)
{
    std::shared_ptr<SocketTransport> transport(
        new SocketTransport(std::move(baseURL), std::move(token), std::move(userID), std::move(connector), clock));
    // A message of a topic no one subscribed to is never delivered: the
    // client need not read it, nor keep it while no pump runs.
    transport->client_->keepMessagesOf([weak = std::weak_ptr(transport)](const QString& topic) {
        // A strong pointer would form a cycle, as the transport owns the client and the client
        // owns this function.
        const auto self = weak.lock();
        return self && self->isSubscribed(topic);
    });
    return transport;
}

// socketURL() reads baseURL_, so that member has to be initialised before client_.
SocketTransport::SocketTransport(QUrl baseURL, QString token, QString userID,
    std::shared_ptr<WebSocketConnector> connector, Clock& clock)
    : baseURL_(std::move(baseURL)),
      client_(PhoenixClient::create(socketURL(baseURL_, token), std::move(connector), clock, heartbeatInterval,
          replyTimeout)),
      topic_(QStringLiteral("user:") + userID)
{
}

SocketTransport::~SocketTransport()
{
    // Subscribers' streams end with the transport.
    auto subscribers = std::exchange(subscribers_, {});
    for (auto& [topic, queues] : subscribers) {
        for (auto& [id, queue] : queues) {
            // A subscription can outlive the transport, and its weak pointer no longer leads here,
            // so a waiting next() has to be ended from this side.
            queue->finish();
        }
    }
}

QUrl SocketTransport::socketURL(const QUrl& baseURL, const QString& token)
{
    QUrl url = baseURL;
    url.setScheme(baseURL.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? QStringLiteral("wss")
                                                                                            : QStringLiteral("ws"));
    url.setPath(QStringLiteral("/socket/websocket"));
    url.setFragment(QString());
    QUrlQuery query;
    // Escaped beforehand because QUrlQuery leaves "+" as it is, and a server that decodes forms
    // would read it as a space. "a+b" is sent as "a%2Bb".
    query.addQueryItem(QStringLiteral("token"), QString::fromLatin1(QUrl::toPercentEncoding(token)));
    query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("2.0.0"));
    url.setQuery(query);
    return url;
}

// Gives true when a connection was made during this call, by this caller or by the one it waited
// for, and false when there already was one. join() relies on the difference.
QCoro::Task<bool> SocketTransport::ensureConnected()
{
    // Keeps the transport alive while the coroutine is suspended, even if its last owner lets go.
    // The other coroutines here do the same.
    auto self = shared_from_this();
    if (closed_) {
        throw PhoenixClient::ClientError(PhoenixClient::ClientError::Kind::closed);
    }
    if (isConnected()) {
        co_return false;
    }
    if (connecting_) {
        // A second connect would open a second socket: wait for the first.
        // Its answer is ours: a join that waited here must know whether the
        // held topics were just joined again.
        OneShot<bool> waiter;
        connectWaiters_.push_back(waiter);
        co_return co_await waiter;
    }
    connecting_ = true;
    std::exception_ptr failure;
    bool made = false;
    try {
        made = co_await connectAndJoin();
    } catch (...) {
        // Held back instead of thrown on, because connecting_ must be cleared and the waiters
        // answered first; otherwise they would wait forever.
        failure = std::current_exception();
    }
    connecting_ = false;
    if (closed_ && !failure) {
        // Closed for good while it connected: the socket goes at once.
        client_->disconnect();
        failure = std::make_exception_ptr(PhoenixClient::ClientError(PhoenixClient::ClientError::Kind::closed));
    }
    // Taken out of the member first, so a waiter that asks for a new connection while being
    // answered cannot change the list being walked.
    auto waiters = std::exchange(connectWaiters_, {});
    for (auto& waiter : waiters) {
        failure ? waiter.fail(failure) : waiter.resolve(made);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return made;
}

// The order matters: the address is checked before the token leaves the machine, and the user
// topic is joined before anything is pushed on it. Failures up to that join fail the connection;
// later sends and rejoins log theirs and go on.
QCoro::Task<bool> SocketTransport::connectAndJoin()
{
    joined_ = false;
    ServerSecurity::requireSecureOrLoopback(baseURL_);
    co_await client_->connect();
    const JSONValue response = co_await client_->join(topic_, emptyObject());
    joined_ = true;
    // onDrop() compares this with the client's current generation to recognise the connection that
    // was joined.
    joinedGeneration_ = client_->generation();
    const JSONValue* push = response.find(QStringLiteral("push"));
    // An absent or non-boolean "push" becomes nullopt, which the checks for true treat as not on.
    pushOn_ = push ? push->boolValue() : std::nullopt;

    // A new connection is told just the active and present states; another remembered state is not
    // sent again.
    if (inUse_ && (*inUse_ == InUse::active || *inUse_ == InUse::present)) {
        co_await sendQuietly(QStringLiteral("in_use"), inUsePayload(*inUse_));
    }
    if (pushDevice_) {
        co_await sendQuietly(QStringLiteral("push_device"), pushDevice_->payload());
    }
    if (pushOn_ == true && whenPushOn_) {
        // Emptied before the call, so a later reconnect does not run the callback a second time.
        auto callback = std::exchange(whenPushOn_, nullptr);
        callback();
    }
    std::vector<QString> held;
    // Works on a copy of the names, because leave() can erase from topics_ while a join below is
    // waiting.
    for (const auto& [topic, count] : topics_) {
        held.push_back(topic);
    }
    // A topic that fails to rejoin does not stop the others and stays in topics_, so the next
    // connection tries it again.
    for (const QString& topic : held) {
        try {
            co_await client_->join(topic, emptyObject());
        } catch (const std::exception& e) {
            qCWarning(netLog) << "rejoining" << topic << "failed:" << errorText(e);
        }
    }
    co_return true;
}

QCoro::Task<void> SocketTransport::sendQuietly(QString event, JSONValue payload)
{
    try {
        co_await client_->push(topic_, event, std::move(payload));
    } catch (const std::exception& e) {
        qCWarning(netLog) << event << "failed:" << errorText(e);
    }
}

// Throws in two ways. A push that fails clears joined_ and passes its error on; a reply that
// reports an error becomes an ApiError in mapRequestReply(), outside the try, and leaves the
// connection as it is.
QCoro::Task<JSONValue> SocketTransport::request(QString method, QString path, JSONValue body)
{
    auto self = shared_from_this();
    co_await ensureConnected();
    PhoenixClient::Reply reply;
    try {
        reply = co_await client_->push(topic_, QStringLiteral("request"), requestPayload(method, path, std::move(body)));
    } catch (...) {
        // The next call joins afresh.
        joined_ = false;
        throw;
    }
    co_return mapRequestReply(reply);
}

// A reply that is not "ok" with {"status":422,"body":{"message":"x"}} throws ApiError 422 with the
// inner object. The status stays 500 when it is absent, not a number or not readable as an
// integer, and without a "body" the whole response is carried.
JSONValue SocketTransport::mapRequestReply(const PhoenixClient::Reply& reply)
{
    if (reply.status == QLatin1String("ok")) {
        return reply.response;
    }
    std::int64_t status = 500;
    if (const JSONValue* given = reply.response.find(QStringLiteral("status"))) {
        if (given->numberValue()) {
            status = given->intValue().value_or(500);
        }
    }
    const JSONValue* body = reply.response.find(QStringLiteral("body"));
    throw ApiError(status, body ? *body : reply.response);
}

// Hands back the raw reply: unlike request(), a status other than "ok" is not turned into an
// error.
QCoro::Task<PhoenixClient::Reply> SocketTransport::push(QString topic, QString event, JSONValue payload)
{
    auto self = shared_from_this();
    co_await ensureConnected();
    co_return co_await client_->push(std::move(topic), std::move(event), std::move(payload));
}

QCoro::Task<void> SocketTransport::join(QString topic)
{
    auto self = shared_from_this();
    const bool fresh = co_await ensureConnected();
    // connectAndJoin() has just gone through the held topics, so another join would repeat that;
    // the count alone goes up, for example from 1 to 2.
    if (fresh && topics_.contains(topic)) {
        topics_[topic] += 1;
        co_return;
    }
    co_await client_->join(topic, emptyObject());
    // Counted after the join, so one that throws leaves no hold behind.
    topics_[topic] += 1;
}

// Balances join(): with a count of 2 it drops to 1 and sends nothing, with 1 the topic is erased
// and the server is told. A topic that was not held still sends a leave.
QCoro::Task<void> SocketTransport::leave(QString topic)
{
    auto self = shared_from_this();
    auto it = topics_.find(topic);
    if (it != topics_.end() && it->second > 1) {
        it->second -= 1;
        co_return;
    }
    if (it != topics_.end()) {
        // Erased before the wait below, so a reconnect in the meantime does not join the topic
        // again.
        topics_.erase(it);
    }
    co_await client_->leave(topic);
}

// The first subscription starts the pump, which serves the later ones too. The caller still has to
// join() the topic for the server to send its messages.
std::unique_ptr<SocketTransport::Subscription> SocketTransport::subscribe(QString topic)
{
    if (!pumpStarted_) {
        pumpStarted_ = true;
        // The task is not awaited: a QCoro task starts at once and keeps running after its handle
        // is dropped.
        pump(weak_from_this(), client_);
    }
    auto queue = std::make_shared<AsyncQueue<PhoenixClient::Message>>();
    const std::uint64_t id = nextSubscriber_++;
    subscribers_[topic][id] = queue;
    return std::unique_ptr<Subscription>(new Subscription(weak_from_this(), topic, id, queue));
}

std::shared_ptr<LiveFeed> SocketTransport::listen(const QString& topic)
{
    return std::make_shared<SocketLiveFeed>(subscribe(topic));
}

// unsubscribe() leaves an empty entry behind for the topic, so finding the topic is not enough.
bool SocketTransport::isSubscribed(const QString& topic) const
{
    const auto it = subscribers_.find(topic);
    return it != subscribers_.end() && !it->second.empty();
}

void SocketTransport::unsubscribe(const QString& topic, std::uint64_t id)
{
    if (auto it = subscribers_.find(topic); it != subscribers_.end()) {
        it->second.erase(id);
    }
}

// Takes weak pointers so that the running loop keeps neither object alive. It ends when the client
// is gone or its stream finishes; a message that arrives after the transport has gone is dropped.
QCoro::Task<void> SocketTransport::pump(std::weak_ptr<SocketTransport> weak, std::weak_ptr<PhoenixClient> weakClient)
{
    for (;;) {
        auto client = weakClient.lock();
        if (!client) {
            co_return;
        }
        // Wait without holding the client: its end finishes the stream.
        auto next = client->messages().next();
        client.reset();
        std::optional<PhoenixClient::Message> message = co_await next;
        if (!message) {
            co_return;
        }
        if (auto transport = weak.lock()) {
            transport->deliver(*message);
        }
    }
}

// The copied shared pointers also keep a queue valid if its subscription is destroyed during the
// loop.
void SocketTransport::deliver(const PhoenixClient::Message& message)
{
    auto it = subscribers_.find(message.topic);
    if (it == subscribers_.end()) {
        return;
    }
    // A subscriber may unsubscribe while it handles the message.
    std::vector<std::shared_ptr<AsyncQueue<PhoenixClient::Message>>> queues;
    for (const auto& [id, queue] : it->second) {
        queues.push_back(queue);
    }
    for (const auto& queue : queues) {
        queue->push(message);
    }
}

// Remembers the state even without a connection, so connectAndJoin() can send it later. Setting
// the same state twice sends nothing.
QCoro::Task<void> SocketTransport::setInUse(InUse state)
{
    auto self = shared_from_this();
    if (inUse_ == state) {
        co_return;
    }
    inUse_ = state;
    if (isConnected()) {
        co_await sendQuietly(QStringLiteral("in_use"), inUsePayload(state));
    }
}

// Runs the callback at once if push is already on, otherwise keeps it for a later connection.
// There is room for one: a new callback replaces the waiting one.
void SocketTransport::onPushOn(std::function<void()> callback)
{
    if (pushOn_ == true) {
        callback();
        return;
    }
    whenPushOn_ = std::move(callback);
}

// Gives true only for an "ok" reply with "push":true, and remembers the device only then, so
// reconnects send it again. An "ok" without that flag, an error reply or a failed connection gives
// false and forgets the device.
QCoro::Task<bool> SocketTransport::registerPush(PushDevice device)
{
    auto self = shared_from_this();
    PhoenixClient::Reply reply;
    try {
        co_await ensureConnected();
        reply = co_await client_->push(topic_, QStringLiteral("push_device"), device.payload());
    } catch (const std::exception& e) {
        qCWarning(netLog) << "push registration failed:" << errorText(e);
        pushDevice_.reset();
        co_return false;
    }
    const JSONValue* push = reply.response.find(QStringLiteral("push"));
    if (reply.status == QLatin1String("ok") && push && push->boolValue() == true) {
        pushDevice_ = device;
        co_return true;
    }
    pushDevice_.reset();
    co_return false;
}

QCoro::Task<void> SocketTransport::removePush()
{
    auto self = shared_from_this();
    // Forgotten before connecting; otherwise a connection made below would register the device
    // again just before its removal.
    pushDevice_.reset();
    try {
        co_await ensureConnected();
        co_await client_->push(topic_, QStringLiteral("push_device_remove"), emptyObject());
    } catch (const std::exception& e) {
        qCWarning(netLog) << "push removal failed:" << errorText(e);
    }
}

void SocketTransport::onDrop(std::function<void()> handler)
{
    if (!handler) {
        client_->onDrop(nullptr);
        return;
    }
    client_->onDrop([weak = weak_from_this(), handler = std::move(handler)] {
        const auto self = weak.lock();
        // Reports the drop only if the client's generation is the one recorded at the last join of
        // the user topic, so a connection that failed before joining does not call the handler.
        if (self && self->joinedGeneration_ == self->client_->generation()) {
            handler();
        }
    });
}

void SocketTransport::close()
{
    // Set first, so an ensureConnected() still under way fails with "closed" when it resumes, and
    // later calls are refused.
    closed_ = true;
    disconnect();
}

// Unlike close(), this can be undone: held topics, the in-use state and the push device are kept,
// and the next call that needs the socket connects and restores them.
void SocketTransport::disconnect()
{
    joined_ = false;
    client_->disconnect();
}

} // namespace tf
