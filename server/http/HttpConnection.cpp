#include "server/http/HttpConnection.h"

#include "core/model/values/JSONValue.h"
#include "platform/clock/Clock.h"
#include "server/http/IdleWatch.h"
#include "server/http/LaterReply.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace tf::server {

namespace {

// Bytes read per parse step and kept in the socket's buffer at most; the
// largest head the parser allows must fit.
constexpr qint64 chunkBytes = 64 * 1024;
constexpr qint64 readBufferBytes = 256 * 1024;
constexpr qint64 writeAheadBytes = 256 * 1024;
// After a refusal the rest of the body is read and dropped for a while:
// closing on unread bytes would reset the connection, and the client could
// lose the answer.
constexpr std::chrono::milliseconds lingerLimit{2000};
// Bodies this large or larger take room in the body budget; smaller ones
// are read at once, so a small request never waits behind large ones.
constexpr qint64 largeBodyBytes = 64 * 1024;
// Bodies this large or larger are parsed before their turn (BodyPreparer).
constexpr qint64 preparedBodyBytes = 1024 * 1024;
constexpr int busyRetrySeconds = 5;

HttpResponse busy()
{
    HttpResponse r;
    r.status = 503;
    r.headers.append({"Retry-After", QByteArray::number(busyRetrySeconds)});
    r.body = JSONValue::object({{QStringLiteral("error"), QStringLiteral("busy")},
                                   {QStringLiteral("message"),
                                       QStringLiteral("The server is reading too many large requests. Try again in a moment")},
                                   {QStringLiteral("retry_after"), JSONValue(busyRetrySeconds)}})
                 .serialize();
    return r;
}

QByteArray reason(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return status < 400 ? "OK" : status < 500 ? "Client Error" : "Server Error";
    }
}

QByteArray responseHead(const HttpResponse& response, qint64 length, bool keepAlive)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (!keepAlive)
        head += "Connection: close\r\n";
    return head + "\r\n";
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, const Handlers& handlers, Clock& clock,
    std::chrono::milliseconds idleLimit, QObject* parent)
    : QObject(parent),
      socket_(socket),
      handlers_(handlers),
      clock_(clock),
      parser_([this](const char* data, qsizetype size) { bodyBytes(data, size); }),
      lastProgress_(clock.now())
{
    socket_->setParent(this);
    socket_->setReadBufferSize(readBufferBytes);
    connect(socket_, &QTcpSocket::readyRead, this, &HttpConnection::pump);
    connect(socket_, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) {
        progressed(bytes);
        if (state_ == State::Streaming)
            streamFile();
    });
    connect(socket_, &QTcpSocket::disconnected, this, &HttpConnection::end);
    IdleWatch::start(QPointer<QObject>(this), clock_, idleLimit, [this] { return held_ ? clock_.now() : lastProgress_; },
        [this] { socket_->abort(); end(); });
    pump();
}

HttpConnection::~HttpConnection()
{
    if (socket_)
        socket_->disconnect(this);
}

void HttpConnection::progressed(qint64 bytes)
{
    // A trickle does not keep a connection: the clock restarts only after
    // a good share of bytes or a whole request.
    sinceProgress_ += bytes;
    if (bytes == 0 || sinceProgress_ >= chunkBytes) {
        sinceProgress_ = 0;
        lastProgress_ = clock_.now();
    }
}

void HttpConnection::pump()
{
    while (!ended_ && state_ == State::Reading) {
        const qint64 available = socket_->bytesAvailable();
        if (available <= unread_)
            return;
        step();
    }
    if (!ended_ && state_ == State::Closing)
        socket_->skip(socket_->bytesAvailable());
}

void HttpConnection::step()
{
    peeked_.resize(qMin(socket_->bytesAvailable(), unread_ + chunkBytes));
    peeked_.resize(qMax<qint64>(0, socket_->peek(peeked_.data(), peeked_.size())));
    const RequestParser::Step step = parser_.feed(peeked_.constData() + unread_, peeked_.size() - unread_);
    progressed(step.used);
    unread_ += step.used;
    if (early_) {
        // The body was refused part way: whatever follows is not read.
        consume();
        HttpResponse response = std::move(*early_);
        early_.reset();
        body_.reset();
        releaseBody();
        respond(std::move(response), false, true);
        return;
    }
    switch (step.event) {
    case RequestParser::Event::NeedMore:
        if (inBody_)
            consume();
        return;
    case RequestParser::Event::Head:
        headReady();
        return;
    case RequestParser::Event::Message:
        consume();
        messageReady();
        return;
    case RequestParser::Event::Failed:
        consume();
        refuse(400, "bad_request", QStringLiteral("The request isn't valid HTTP (%1)").arg(parser_.error()));
        return;
    }
}

void HttpConnection::consume()
{
    socket_->skip(unread_);
    unread_ = 0;
}

void HttpConnection::skipHead()
{
    const QByteArray data = socket_->peek(unread_ + 4);
    const qsizetype crlf = data.indexOf("\r\n\r\n");
    const qsizetype lf = data.indexOf("\n\n");
    const qsizetype end = crlf >= 0 && (lf < 0 || crlf < lf) ? crlf + 4 : lf + 2;
    socket_->skip(lf < 0 && crlf < 0 ? unread_ : end);
    unread_ = 0;
}

void HttpConnection::headReady()
{
    HttpRequest head = parser_.head();
    head.remote = socket_->peerAddress();
    if (head.upgrade) {
        if (auto switching = handlers_.acceptUpgrade(head)) {
            // The socket leaves answered, with what follows the head unread:
            // the parser stops at the head's last line break, before its end.
            skipHead();
            socket_->write(*switching);
            socket_->flush();
            QTcpSocket* socket = socket_;
            socket->disconnect(this);
            socket->setParent(nullptr);
            // WebSocket frames are read whole, larger than the bound kept here.
            socket->setReadBufferSize(0);
            socket_ = nullptr;
            ended_ = true;
            handlers_.handOff(socket, head);
            emit finished();
            return;
        }
        consume();
        HttpResponse missing;
        missing.status = 404;
        missing.body = R"({"error":"no_route"})";
        respond(std::move(missing), false);
        return;
    }
    consume();
    HttpStart start = handlers_.start(head);
    if (start.response) {
        // Answered from the head: a body still coming is never read.
        if (head.hasBody())
            respond(std::move(*start.response), false, true);
        else
            ready_ = std::move(start.response);
        return;
    }
    body_ = std::move(start.body);
    expectsContinue_ = parser_.expectsContinue() && head.hasBody();
    if (reserveBody())
        startBody();
}

bool HttpConnection::reserveBody()
{
    const qint64 text = body_->memoryNeeded();
    if (!handlers_.budget || text < largeBodyBytes)
        return true;
    // What a body holds once parsed may pass the whole budget while its
    // bytes fit: it then waits until it can have the budget to itself.
    const qint64 bytes = std::max(text, std::min(text + body_->memoryToPrepare(), handlers_.budget->capacity()));
    QPointer<HttpConnection> self(this);
    budgetKey_ = body_->turnKey();
    switch (handlers_.budget->take(budgetKey_, bytes, [self] { if (self) self->admitted(); }, waiter_)) {
    case BodyBudget::Answer::Taken:
        reserved_ = bytes;
        return true;
    case BodyBudget::Answer::Refused: {
        HttpResponse refused = body_->refusal(busy());
        body_.reset();
        respond(std::move(refused), false, true);
        return false;
    }
    case BodyBudget::Answer::Waiting:
        break;
    }
    state_ = State::Waiting;
    reserved_ = bytes;
    IdleWatch::start(QPointer<QObject>(this), clock_, handlers_.bodyWait, [since = clock_.now()] { return since; }, [this] {
        if (!waiter_ || ended_)
            return;
        // Its turn never came: refused before any of it was read.
        waiter_.reset();
        reserved_ = 0;
        HttpResponse refused = body_->refusal(busy());
        body_.reset();
        state_ = State::Reading;
        respond(std::move(refused), false, true);
    });
    return false;
}

void HttpConnection::admitted()
{
    waiter_.reset();
    if (ended_ || state_ != State::Waiting) {
        handlers_.budget->give(budgetKey_, reserved_);
        reserved_ = 0;
        return;
    }
    state_ = State::Reading;
    lastProgress_ = clock_.now();
    startBody();
    pump();
}

void HttpConnection::startBody()
{
    inBody_ = true;
    // A large body comes a chunk per turn of the event loop, so that many
    // of them at once leave the loop free for small requests in between.
    if (reserved_ > 0)
        socket_->setReadBufferSize(chunkBytes);
    if (expectsContinue_)
        socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
}

void HttpConnection::releaseBody()
{
    waiter_.reset();
    if (reserved_ > 0 && handlers_.budget)
        handlers_.budget->give(budgetKey_, reserved_);
    reserved_ = 0;
    if (std::exchange(preparedPlace_, false))
        handlers_.preparer->give();
}

void HttpConnection::bodyBytes(const char* data, qsizetype size)
{
    if (!body_ || early_)
        return;
    early_ = body_->append(data, size);
}

void HttpConnection::messageReady()
{
    inBody_ = false;
    socket_->setReadBufferSize(readBufferBytes);
    std::optional<HttpResponse> response = std::move(ready_);
    ready_.reset();
    const bool keepAlive = parser_.keepAlive();
    if (!response && body_) {
        // A body parsed in a moment is parsed at its turn: it never waits
        // for a place among the large ones being parsed.
        const bool large = reserved_ > 0 && body_->memoryNeeded() >= preparedBodyBytes;
        if ((large || body_->preparesApart()) && handlers_.preparer) {
            prepareBody(keepAlive);
            return;
        }
        const QString key = handlers_.turns ? body_->turnKey() : QString();
        if (!key.isEmpty()) {
            takeTurn(key, keepAlive);
            return;
        }
        response = body_->finish();
    }
    body_.reset();
    releaseBody();
    if (!response)
        return;
    respond(std::move(*response), keepAlive);
}

void HttpConnection::prepareBody(bool keepAlive)
{
    state_ = State::Waiting;
    // The body leaves with its share of the budget until it is back: a
    // connection that ends meanwhile gives that back only once the body
    // is done with on the other thread.
    const qint64 reserved = std::exchange(reserved_, 0);
    waiter_.reset();
    handlers_.preparer->prepare(std::move(body_),
        [self = QPointer<HttpConnection>(this), budget = handlers_.budget, preparer = handlers_.preparer, reserved,
            key = budgetKey_, keepAlive](std::unique_ptr<HttpBody> body) {
            if (self && !self->ended_) {
                self->prepared(std::move(body), reserved, keepAlive);
                return;
            }
            body.reset();
            budget->give(key, reserved);
            preparer->give();
        });
}

void HttpConnection::prepared(std::unique_ptr<HttpBody> body, qint64 reserved, bool keepAlive)
{
    body_ = std::move(body);
    reserved_ = reserved;
    preparedPlace_ = true;
    const QString key = handlers_.turns ? body_->turnKey() : QString();
    if (key.isEmpty())
        answer(keepAlive);
    else
        takeTurn(key, keepAlive);
}

void HttpConnection::takeTurn(const QString& key, bool keepAlive)
{
    // Nothing more is read until this request had its turn.
    state_ = State::Waiting;
    handlers_.turns->run(key, [self = QPointer<HttpConnection>(this), keepAlive] {
        if (self && !self->ended_)
            self->answer(keepAlive);
    });
}

void HttpConnection::answer(bool keepAlive)
{
    HttpResponse response = body_->finish();
    body_.reset();
    releaseBody();
    state_ = State::Reading;
    respond(std::move(response), keepAlive);
    pump();
}

void HttpConnection::respond(HttpResponse response, bool keepAlive, bool bodyLeft)
{
    if (response.later && !bodyLeft) {
        hold(std::move(response), keepAlive);
        return;
    }
    lastProgress_ = clock_.now();
    if (!response.bodyFile.isEmpty()) {
        file_ = std::make_unique<QFile>(response.bodyFile);
        const bool opened = file_->open(QIODevice::ReadOnly);
        if (response.removeBodyFile)
            QFile::remove(response.bodyFile);
        if (opened) {
            socket_->write(responseHead(response, file_->size(), keepAlive));
            keepAliveAfterFile_ = keepAlive;
            state_ = State::Streaming;
            streamFile();
            if (response.after)
                response.after();
            return;
        }
        file_.reset();
        response.status = 404;
        response.contentType = "application/json";
        response.headers.clear();
        response.body = R"({"error":"not_found","message":"That isn't there any more"})";
    }
    socket_->write(responseHead(response, response.body.size(), keepAlive));
    socket_->write(response.body);
    socket_->flush();
    if (bodyLeft)
        linger();
    else if (!keepAlive)
        closeAfterWrite();
    // The writer's reply is on its way before anyone hears of the change.
    if (response.after)
        response.after();
}

void HttpConnection::hold(HttpResponse response, bool keepAlive)
{
    state_ = State::Waiting;
    held_ = std::move(response.later);
    held_->deliverTo([self = QPointer<HttpConnection>(this), keepAlive](HttpResponse answer) {
        if (!self || self->ended_)
            return;
        self->held_.reset();
        self->state_ = State::Reading;
        self->respond(std::move(answer), keepAlive);
        self->pump();
    });
    if (response.after)
        response.after();
}

void HttpConnection::streamFile()
{
    while (file_ && socket_->bytesToWrite() < writeAheadBytes) {
        const QByteArray part = file_->read(chunkBytes);
        if (part.isEmpty()) {
            file_.reset();
            state_ = State::Reading;
            if (!keepAliveAfterFile_) {
                closeAfterWrite();
                return;
            }
            pump();
            return;
        }
        socket_->write(part);
    }
}

void HttpConnection::refuse(int status, const QByteArray& code, const QString& message)
{
    HttpResponse response;
    response.status = status;
    JSONValue body = JSONValue::object({{QStringLiteral("error"), QString::fromLatin1(code)}, {QStringLiteral("message"), message}});
    if (body_) {
        response.body = body.serialize();
        response = body_->refusal(std::move(response));
    } else {
        response.body = handlers_.unrouted ? handlers_.unrouted(std::move(body)) : body.serialize();
    }
    respond(std::move(response), false, true);
}

void HttpConnection::linger()
{
    state_ = State::Closing;
    body_.reset();
    releaseBody();
    socket_->skip(socket_->bytesAvailable());
    const QDateTime since = clock_.now();
    IdleWatch::start(QPointer<QObject>(this), clock_, lingerLimit, [since] { return since; }, [this] {
        if (!ended_)
            socket_->disconnectFromHost();
    });
}

void HttpConnection::closeAfterWrite()
{
    state_ = State::Closing;
    body_.reset();
    releaseBody();
    socket_->skip(socket_->bytesAvailable());
    socket_->disconnectFromHost();
}

void HttpConnection::end()
{
    if (ended_)
        return;
    ended_ = true;
    if (held_)
        std::exchange(held_, {})->drop();
    body_.reset();
    releaseBody();
    file_.reset();
    emit finished();
}

} // namespace tf::server
