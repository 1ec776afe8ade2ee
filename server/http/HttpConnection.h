#pragma once

#include "server/http/BodyBudget.h"
#include "server/http/BodyPreparer.h"
#include "server/http/FairTurns.h"
#include "server/http/HttpExchange.h"
#include "server/http/RequestParser.h"

#include "core/model/values/JSONValue.h"

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <memory>

namespace tf {
class Clock;
}

namespace tf::server {

// One client connection: requests in order (keep-alive and pipelining),
// each decided from its head before its body is read, bodies handed on as
// they arrive, responses written in turn (files streamed from disk). Bytes
// are only peeked until a head is complete, so a WebSocket upgrade leaves
// the connection with nothing after its head read.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        std::function<HttpStart(const HttpRequest& head)> start;
        // The "101 Switching Protocols" answer to an upgrade, or nullopt.
        std::function<std::optional<QByteArray>(const HttpRequest& head)> acceptUpgrade;
        // Takes the socket of an accepted upgrade, answered and without a parent.
        std::function<void(QTcpSocket* socket, const HttpRequest& head)> handOff;
        // Shared by every connection: the memory for bodies read at once and
        // how long a large body waits for it; the turns requests take.
        BodyBudget* budget = nullptr;
        std::chrono::milliseconds bodyWait{30'000};
        FairTurns* turns = nullptr;
        // Prepares large bodies before their turn; none: at their turn.
        BodyPreparer* preparer = nullptr;
        // The body of a refusal given before the request's route is known;
        // none: the refusal as it is.
        std::function<QByteArray(JSONValue body)> unrouted;
    };

    HttpConnection(QTcpSocket* socket, const Handlers& handlers, Clock& clock, std::chrono::milliseconds idleLimit,
        QObject* parent = nullptr);
    ~HttpConnection() override;

signals:
    void finished();

private:
    // Waiting: for room in the body budget, or for the request's turn;
    // nothing more is read meanwhile.
    enum class State { Reading, Waiting, Streaming, Closing };

    void pump();
    void step();
    void consume();
    void skipHead();
    void headReady();
    void messageReady();
    void prepareBody(bool keepAlive);
    void prepared(std::unique_ptr<HttpBody> body, qint64 reserved, bool keepAlive);
    void takeTurn(const QString& key, bool keepAlive);
    // Takes room in the budget for a large body; false when it must wait
    // or was refused.
    bool reserveBody();
    void admitted();
    void releaseBody();
    void answer(bool keepAlive);
    void startBody();
    void bodyBytes(const char* data, qsizetype size);
    // `bodyLeft`: the request's body was not read; the connection drops
    // what still comes and closes.
    void respond(HttpResponse response, bool keepAlive, bool bodyLeft = false);
    void hold(HttpResponse response, bool keepAlive);
    void streamFile();
    void refuse(int status, const QByteArray& code, const QString& message);
    void linger();
    void closeAfterWrite();
    void progressed(qint64 bytes);
    void end();

    QTcpSocket* socket_;
    const Handlers& handlers_;
    Clock& clock_;
    RequestParser parser_;
    State state_ = State::Reading;
    // Bytes given to the parser but still in the socket (a head so far).
    qint64 unread_ = 0;
    // What the parser reads, copied out of the socket; kept between reads
    // so a large body is not one allocation per chunk.
    QByteArray peeked_;
    bool inBody_ = false;
    std::unique_ptr<HttpBody> body_;
    bool expectsContinue_ = false;
    qint64 reserved_ = 0;
    // Whose body holds `reserved_` (its turn key).
    QString budgetKey_;
    // The body holds a place of the preparer until it is answered.
    bool preparedPlace_ = false;
    std::shared_ptr<BodyBudget::Waiter> waiter_;
    std::optional<HttpResponse> ready_;
    std::optional<HttpResponse> early_;
    std::unique_ptr<QFile> file_;
    // A request whose answer comes later; nothing behind it is read.
    std::shared_ptr<LaterReply> held_;
    bool keepAliveAfterFile_ = true;
    QDateTime lastProgress_;
    qint64 sinceProgress_ = 0;
    bool ended_ = false;
};

} // namespace tf::server
