/*
 * Speaks Phoenix channel frames, [join ref, ref, topic, event, payload], over one WebSocket at a
 * time. join, leave and push take a fresh ref and go through send, which parks a waiter under it.
 * readLoop hands incoming frames to handle, which wakes the matching waiter or queues a message. A
 * waiter also ends when its frame can't be sent, its deadline passes or the connection is reset.
 * The loops run on their own, hold the client weakly and compare generation_ to learn whether
 * their socket is still the current one. connect has to come before join and push, which otherwise
 * throw notConnected.
 */
#include "core/net/PhoenixClient.h"

#include "core/net/JSONReading.h"
#include "core/net/NetLog.h"
#include "core/net/Redaction.h"

#include <algorithm>

namespace tf {

namespace {

const QString replyEvent = QStringLiteral("phx_reply");

QString kindText(PhoenixClient::ClientError::Kind kind, const QString& text)
{
    using Kind = PhoenixClient::ClientError::Kind;
    switch (kind) {
    case Kind::joinFailed: return QStringLiteral("channel join failed: ") + text;
    case Kind::notConnected: return QStringLiteral("not connected to the server");
    case Kind::timeout: return QStringLiteral("the server did not reply in time");
    case Kind::closed: return QStringLiteral("the connection to the server closed");
    }
    return {};
}

// Rethrowing is how the text of a stored exception is reached; one that isn't a std::exception has
// no text to give.
QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return Redaction::redactTokens(QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// One element of a frame's head at `at`, null or a string, and the comma
// after it; none for anything else, so that the whole frame is read.
std::optional<std::optional<QString>> headElement(QStringView text, qsizetype& at)
{
    const auto skipSpace = [&] {
        while (at < text.size() && text[at].isSpace())
            ++at;
    };
    skipSpace();
    // Two levels of optional: the outer one tells whether the element could be read, this inner
    // one stays empty for a JSON null.
    std::optional<QString> element;
    if (text.mid(at).startsWith(u"null")) {
        at += 4;
    } else if (at < text.size() && text[at] == u'"') {
        qsizetype end = at + 1;
        bool escaped = false;
        // A backslash is skipped together with the character after it, so an escaped quote doesn't
        // end the literal. That step of two can carry `end` past the size, hence the >= below.
        while (end < text.size() && text[end] != u'"') {
            escaped = escaped || text[end] == u'\\';
            end += text[end] == u'\\' ? 2 : 1;
        }
        if (end >= text.size())
            return std::nullopt;
        const QStringView literal = text.mid(at, end + 1 - at);
        at = end + 1;
        // Only a literal with an escape pays for a JSON parse, quotes included. "room:1" is 8
        // characters with its quotes and is copied by mid(1, 6).
        if (escaped) {
            const std::optional<JSONValue> decoded = JSONValue::tryParse(literal.toUtf8());
            if (!decoded || !decoded->stringValue())
                return std::nullopt;
            element = *decoded->stringValue();
        } else {
            element = literal.mid(1, literal.size() - 2).toString();
        }
    } else {
        return std::nullopt;
    }
    skipSpace();
    // The payload comes fifth, so each head element needs a comma after it; an array that ends
    // sooner is unreadable here.
    if (at >= text.size() || text[at] != u',')
        return std::nullopt;
    ++at;
    return element;
}

struct FrameHead {
    QString topic;
    QString event;
};

// The topic and event of a frame, read from its first four elements.
std::optional<FrameHead> frameHead(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    if (at >= text.size() || text[at] != u'[')
        return std::nullopt;
    ++at;
    std::optional<QString> elements[4];
    // The order is join ref, ref, topic, event. The first two are often null and are read just to
    // get past them.
    for (std::optional<QString>& element : elements) {
        std::optional<std::optional<QString>> read = headElement(text, at);
        if (!read)
            return std::nullopt;
        element = std::move(*read);
    }
    if (!elements[2] || !elements[3])
        return std::nullopt;
    return FrameHead{std::move(*elements[2]), std::move(*elements[3])};
}

} // namespace

PhoenixClient::ClientError::ClientError(Kind kind, QString text)
    : TfError(kindText(kind, text)), kind_(kind), text_(std::move(text))
{
}

// The methods use shared_from_this and weak_from_this, which work only on an object that a
// shared_ptr already owns.
std::shared_ptr<PhoenixClient> PhoenixClient::create(QUrl url, std::shared_ptr<WebSocketConnector> connector,
    Clock& clock, Duration heartbeatInterval, Duration timeout)
{
    return std::shared_ptr<PhoenixClient>(
        new PhoenixClient(std::move(url), std::move(connector), clock, heartbeatInterval, timeout));
}

PhoenixClient::PhoenixClient(QUrl url, std::shared_ptr<WebSocketConnector> connector, Clock& clock,
    Duration heartbeatInterval, Duration timeout)
    : url_(std::move(url)), connector_(std::move(connector)), clock_(clock),
      heartbeatInterval_(heartbeatInterval), timeout_(timeout)
{
}

// A call in progress holds a shared_ptr to the client in its coroutine, so none is still waiting
// for a reply when this runs.
PhoenixClient::~PhoenixClient()
{
    // Ends the read loop, which holds the connection.
    if (auto connection = std::exchange(connection_, nullptr)) {
        connection->close();
    }
}

// reset leaves the counter alone, so a ref isn't reused after a reconnect and a new call can't be
// mistaken for an old one.
QString PhoenixClient::nextReference()
{
    nextRef_ += 1;
    return QString::number(nextRef_);
}

QCoro::Task<void> PhoenixClient::connect()
{
    // Keeps the client alive while this coroutine is suspended, even if the caller lets go of it;
    // join, leave, push and send do the same.
    auto self = shared_from_this();
    if (connection_) {
        co_return;
    }
    std::shared_ptr<WebSocketConnection> connection = co_await connector_->connect(url_);
    if (connection_) {
        // Someone else connected meanwhile: keep theirs, never leak a socket.
        connection->close();
        co_return;
    }
    connection_ = connection;
    // The new number retires loops left over from an earlier socket, which compare their own copy
    // after each wait. It must be raised before the two loops below are given it.
    generation_ += 1;
    readLoop(weak_from_this(), connection, generation_);
    heartbeatLoop(weak_from_this(), clock_, heartbeatInterval_, generation_);
}

void PhoenixClient::disconnect()
{
    // Forget the socket before closing it: the read loop that then fails
    // must find no connection and end without calling the drop handler.
    auto connection = connection_;
    reset(ClientError(ClientError::Kind::closed));
    if (connection) {
        connection->close();
    }
}

QCoro::Task<JSONValue> PhoenixClient::join(QString topic, JSONValue payload)
{
    auto self = shared_from_this();
    const QString ref = nextReference();
    // The join's own ref becomes the topic's join ref, which push and leave then put in their
    // frames.
    joinRefs_[topic] = ref;
    if (!connection_) {
        throw ClientError(ClientError::Kind::notConnected);
    }
    Reply reply = co_await send(ref, ref, topic, QStringLiteral("phx_join"), std::move(payload));
    if (reply.status == QLatin1String("ok")) {
        co_return reply.response;
    }
    // Looked up again because the map may have changed during the wait. If a second join stored
    // ref 2 while ref 1 was being refused, the entry for 2 must stay.
    auto it = joinRefs_.find(topic);
    if (it != joinRefs_.end() && it->second == ref) {
        joinRefs_.erase(it);
    }
    throw ClientError(ClientError::Kind::joinFailed, reply.response.description());
}

QCoro::Task<void> PhoenixClient::leave(QString topic)
{
    auto self = shared_from_this();
    // A topic with no join ref is left quietly: no frame, and no error even without a connection.
    auto it = joinRefs_.find(topic);
    if (it == joinRefs_.end()) {
        co_return;
    }
    const QString joinRef = it->second;
    const QString ref = nextReference();
    if (!connection_) {
        throw ClientError(ClientError::Kind::notConnected);
    }
    co_await send(joinRef, ref, topic, QStringLiteral("phx_leave"), JSONValue(JSONValue::Object{}));
    // The old iterator may be stale after the wait, and a topic joined anew meanwhile has to keep
    // its new ref.
    it = joinRefs_.find(topic);
    if (it != joinRefs_.end() && it->second == joinRef) {
        joinRefs_.erase(it);
    }
}

// A topic that wasn't joined, such as the heartbeat's "phoenix", goes out with a null join ref.
// Unlike join, this returns the reply whatever its status says.
QCoro::Task<PhoenixClient::Reply> PhoenixClient::push(QString topic, QString event, JSONValue payload)
{
    auto self = shared_from_this();
    std::optional<QString> joinRef;
    if (auto it = joinRefs_.find(topic); it != joinRefs_.end()) {
        joinRef = it->second;
    }
    const QString ref = nextReference();
    if (!connection_) {
        throw ClientError(ClientError::Kind::notConnected);
    }
    co_return co_await send(joinRef, ref, std::move(topic), std::move(event), std::move(payload));
}

QCoro::Task<PhoenixClient::Reply> PhoenixClient::send(std::optional<QString> joinRef, QString ref, QString topic,
    QString event, JSONValue payload)
{
    auto self = shared_from_this();
    const JSONValue frame = JSONValue::array({joinRef ? JSONValue(*joinRef) : JSONValue(), ref, topic, event, payload});
    // A payload that cannot be written fails here, before anything is sent.
    const QString text = QString::fromUtf8(frame.serialize());
    // Registered before the frame goes out, since a send that fails at once looks for this waiter
    // to fail it.
    OneShot<Reply> waiter;
    waiting_[ref] = waiter;
    sendFrame(weak_from_this(), connection_, text, ref);
    expireLater(ref);
    co_return co_await waiter;
}

// Sorts one decoded frame. Whatever isn't an array of five with a string topic and event is
// dropped without a word, a failed parse included.
void PhoenixClient::handle(const std::optional<JSONValue>& value)
{
    const JSONValue::Array* frame = value ? value->arrayValue() : nullptr;
    if (!frame || frame->size() != 5) {
        return;
    }
    const auto topic = (*frame)[2].stringValue();
    const auto event = (*frame)[3].stringValue();
    if (!topic || !event) {
        return;
    }
    const JSONValue& payload = (*frame)[4];
    const auto ref = (*frame)[1].stringValue();
    // A reply without a string ref can't be matched to a call and is queued like any other
    // message.
    if (*event == replyEvent && ref) {
        const JSONValue* status = payload.find(QStringLiteral("status"));
        const JSONValue* response = payload.find(QStringLiteral("response"));
        // A missing or non-string status reads as "error", so join doesn't take a malformed reply
        // for success.
        Reply reply{status && status->stringValue() ? *status->stringValue() : QStringLiteral("error"),
            response ? *response : JSONValue()};
        resolveWaiter(*ref, std::move(reply));
        return;
    }
    messages_.push(Message{*topic, *event, payload});
}

// Spares readLoop the full JSON parse for topics that wanted_ turns down. A head that can't be
// read answers false, which leaves the decision to the parse and handle.
bool PhoenixClient::unwanted(const QString& text) const
{
    if (!wanted_)
        return false;
    // A reply is always read: a call waits for it.
    const std::optional<FrameHead> head = frameHead(text);
    return head && head->event != replyEvent && !wanted_(head->topic);
}

void PhoenixClient::resolveWaiter(const QString& ref, Reply reply)
{
    auto it = waiting_.find(ref);
    // The call has already ended, for instance by its deadline, so a late reply is dropped.
    if (it == waiting_.end()) {
        return;
    }
    auto waiter = it->second;
    // The entry goes before the waiter is woken, so a caller that resumes right away finds
    // waiting_ consistent and may add to it.
    waiting_.erase(it);
    waiter.resolve(std::move(reply));
}

// Takes the entry out just as resolveWaiter does, so whichever of reply, send error and deadline
// comes first settles the call and the others find nothing.
void PhoenixClient::failWaiter(const QString& ref, std::exception_ptr error)
{
    auto it = waiting_.find(ref);
    if (it == waiting_.end()) {
        return;
    }
    auto waiter = it->second;
    waiting_.erase(it);
    waiter.fail(std::move(error));
}

// Clears the state first and wakes the waiters last, so a resumed caller sees a client without a
// connection. expiring_ is left as it is: a running expireDue clears it once it finds no
// deadlines.
void PhoenixClient::reset(const ClientError& error)
{
    connection_ = nullptr;
    joinRefs_.clear();
    deadlines_.clear();
    // The map is taken out whole, because a resumed caller could change waiting_ during the loop.
    auto waiters = std::exchange(waiting_, {});
    const auto failure = std::make_exception_ptr(error);
    for (auto& [ref, waiter] : waiters) {
        waiter.fail(failure);
    }
}

void PhoenixClient::connectionLost(const std::shared_ptr<WebSocketConnection>& connection)
{
    // Forget the socket before closing it, so that its read loop ends
    // silently instead of reporting the same loss a second time.
    reset(ClientError(ClientError::Kind::closed));
    if (connection) {
        connection->close();
    }
    // Called last, on a client that is already reset, so the handler can start a new connect. The
    // local copy lasts through the call even if the handler is replaced meanwhile.
    if (auto handler = dropHandler_) {
        handler();
    }
}

// Holds the socket strongly but the client weakly, so a receive that waits for hours doesn't keep
// the client alive.
QCoro::Task<void> PhoenixClient::readLoop(std::weak_ptr<PhoenixClient> weak,
    std::shared_ptr<WebSocketConnection> connection, std::int64_t generation)
{
    for (;;) {
        QString text;
        bool failed = false;
        try {
            text = co_await connection->receive();
        } catch (...) {
            failed = true;
        }
        auto self = weak.lock();
        // A newer socket, or a disconnect, ends this loop: it stands for the
        // cancelled read task of an abandoned connection.
        if (!self || self->generation_ != generation || !self->connection_) {
            co_return;
        }
        if (failed) {
            // receive has already failed on this socket, so there is none to pass on for closing.
            self->connectionLost(nullptr);
            co_return;
        }
        if (self->unwanted(text))
            continue;
        // The next frame waits for this one's reading, so frames keep their
        // order; the client may end meanwhile.
        self.reset();
        QCoro::Task<std::optional<JSONValue>> reading = JSONReading::read(std::move(text));
        const std::optional<JSONValue> value = co_await std::move(reading);
        // Reading was another wait, so the same checks are made again; a frame from a socket
        // dropped meanwhile isn't delivered.
        self = weak.lock();
        if (!self || self->generation_ != generation || !self->connection_) {
            co_return;
        }
        self->handle(value);
    }
}

QCoro::Task<void> PhoenixClient::heartbeatLoop(std::weak_ptr<PhoenixClient> weak, Clock::Handle clock, Duration interval,
    std::int64_t generation)
{
    for (;;) {
        // A client or a clock that is gone ends the heartbeats: a walk left
        // over may reconnect a client whose session (and clock) ended.
        if (weak.expired()) {
            co_return;
        }
        try {
            co_await clock.sleep(interval);
        } catch (const ClockStopped&) {
            co_return;
        }
        auto self = weak.lock();
        if (!self || self->generation_ != generation || !self->connection_) {
            co_return;
        }
        auto connection = self->connection_;
        bool failed = false;
        try {
            // Waiting for the reply is what exposes a dead link that reports no error: push then
            // throws the timeout. Any reply counts as a sign of life, whatever its status.
            co_await self->push(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), JSONValue(JSONValue::Object{}));
        } catch (...) {
            failed = true;
        }
        if (!failed) {
            continue;
        }
        // The push may have failed because of a reset, and then the loss is already dealt with.
        // Only a socket that is still current is reported.
        if (self->generation_ == generation && self->connection_) {
            self->connectionLost(connection);
        }
        co_return;
    }
}

// send doesn't await this, so a call's deadline runs during a slow write too. A failed write fails
// just its own waiter and leaves the connection in place.
QCoro::Task<void> PhoenixClient::sendFrame(std::weak_ptr<PhoenixClient> weak,
    std::shared_ptr<WebSocketConnection> connection, QString text, QString ref)
{
    std::exception_ptr error;
    try {
        co_await connection->send(text);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) {
        co_return;
    }
    if (auto self = weak.lock()) {
        self->failWaiter(ref, error);
    } else {
        qCWarning(netLog) << "a frame could not be sent:" << errorText(error);
    }
}

void PhoenixClient::expireLater(const QString& ref)
{
    if (!clock_.alive()) {
        // No clock, no reply in time: the waiter must not wait for ever.
        failWaiter(ref, std::make_exception_ptr(ClientError(ClientError::Kind::timeout)));
        return;
    }
    // Calls share one timeout, so with a clock that moves forward the deadlines are queued in due
    // order and the front one is the earliest.
    deadlines_.push_back(Deadline{clock_.now().addMSecs(timeout_.count()), ref});
    if (!expiring_) {
        // Set before the call, because expireDue starts running at once and may clear the flag
        // itself. One such loop serves the waiting calls together.
        expiring_ = true;
        expireDue(weak_from_this(), clock_, timeout_);
    }
}

QCoro::Task<void> PhoenixClient::expireDue(std::weak_ptr<PhoenixClient> weak, Clock::Handle clock, Duration timeout)
{
    for (;;) {
        // `self` lives in the inner block and is released before the sleep, so a sleeping loop
        // doesn't keep the client alive.
        Duration wait{0};
        {
            const auto self = weak.lock();
            if (!self)
                co_return;
            std::deque<Deadline>& deadlines = self->deadlines_;
            // A reply doesn't remove its deadline; the leftover is dropped here once it reaches
            // the front.
            while (!deadlines.empty() && !self->waiting_.contains(deadlines.front().ref))
                deadlines.pop_front();
            if (deadlines.empty()) {
                self->expiring_ = false;
                co_return;
            }
            // An overdue deadline gives a negative value and becomes 0. With a timeout of 10 s, a
            // clock set back an hour would leave about 3610 s, which is cut to 10 s.
            const qint64 left = clock.alive() ? clock.now().msecsTo(deadlines.front().at) : 0;
            wait = Duration(std::clamp<qint64>(left, 0, timeout.count()));
        }
        bool stopped = false;
        try {
            co_await clock.sleep(wait);
        } catch (const ClockStopped&) {
            stopped = true;
        }
        const auto self = weak.lock();
        if (!self)
            co_return;
        // A clock that is gone can answer for no reply: every waiter fails.
        const QDateTime now = stopped ? QDateTime() : clock.now();
        const auto error = std::make_exception_ptr(ClientError(ClientError::Kind::timeout));
        // A wall clock set back behind a call's send makes it due as well,
        // so that no call waits for the clock to catch up.
        const auto due = [&](const Deadline& d) {
            // With a timeout of 10 s, a call sent at 12:00:00 is due from 12:00:10 on, and also
            // when the clock reads earlier than 12:00:00. `stopped` is tested first because `now`
            // is invalid then.
            return stopped || d.at <= now || now < d.at.addMSecs(-timeout.count());
        };
        while (!self->deadlines_.empty() && due(self->deadlines_.front())) {
            // Copied and popped before the waiter fails, since the resumed caller may queue a new
            // deadline.
            const QString ref = self->deadlines_.front().ref;
            self->deadlines_.pop_front();
            self->failWaiter(ref, error);
        }
        if (stopped) {
            self->expiring_ = false;
            co_return;
        }
    }
}

} // namespace tf
