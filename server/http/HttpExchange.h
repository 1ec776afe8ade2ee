#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

namespace tf::server {

class LaterReply;

// One HTTP request as the server's handlers see it: no Qt server types.
struct HttpRequest {
    QString method;
    // Percent-encoded path, as sent.
    QString path;
    QUrlQuery query;
    QByteArray body;
    QByteArray authorization;
    QByteArray contentType;
    // Every "Cookie" header, joined by "; ".
    QByteArray cookie;
    QHostAddress remote;
    // The announced "Content-Length"; nullopt when none was sent.
    std::optional<qint64> contentLength;
    bool chunked = false;
    // "Upgrade: websocket", with its key and version.
    bool upgrade = false;
    QByteArray webSocketKey;
    QByteArray webSocketVersion;

    // Path and query for the log (redacted there).
    QString target() const;
    // The bearer token of the "Authorization" header, or empty.
    QByteArray bearerToken() const;
    // The value of one cookie, or empty.
    QByteArray cookieValue(const QByteArray& name) const;
    // A body may follow the head.
    bool hasBody() const { return chunked || contentLength.value_or(0) > 0; }
};

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    // When set, the body is this file's bytes, streamed from disk.
    QString bodyFile;
    // The body file is the response's own: it leaves the folder as soon as
    // it is opened, and its bytes go when the connection is done with them
    // (sent, or the client left).
    bool removeBodyFile = false;
    // Runs once the response is handed to the connection (live messages
    // that must leave after the writer's reply).
    std::function<void()> after;
    // When set, the answer comes later through it (LaterReply.h); the rest
    // of this response is not sent.
    std::shared_ptr<LaterReply> later;
};

// A request body as it arrives: JSON collected up to its cap, or an upload
// streamed to disk.
class HttpBody {
public:
    virtual ~HttpBody() = default;
    // More bytes of the body. A response here ends the request at once and
    // the connection closes: nothing more of the body is read.
    virtual std::optional<HttpResponse> append(const char* data, qsizetype size) = 0;
    // The whole body is in: work that needs nothing but the body (parsing
    // it), run on another thread before finish() when the body is large.
    // Never throws; a failure is answered by finish().
    virtual void prepare() {}
    // prepare() runs on another thread whatever the body's size: work too
    // long for a turn of the request thread.
    virtual bool preparesApart() const { return false; }
    // The whole body is in (and prepared, when it was).
    virtual HttpResponse finish() = 0;
    // Bytes of memory the body takes while it is read (0 for one streamed
    // to disk): what it asks of the body budget before it is read.
    virtual qint64 memoryNeeded() const { return 0; }
    // The memory prepare() and its result take beyond the body's bytes,
    // at most, until the request is answered: asked of the budget too.
    virtual qint64 memoryToPrepare() const { return 0; }
    // Requests of one key (a user, an address) take turns with those of
    // others; empty: answered at once.
    virtual QString turnKey() const { return {}; }
    // A refusal the connection gives while this body is on its way (too
    // busy to read it, broken framing), as the request's route words its
    // refusals.
    virtual HttpResponse refusal(HttpResponse response) const { return response; }
};

// What the server makes of a request from its head alone: an answer at
// once (a refusal, or a request that needs no body), or where its body goes.
struct HttpStart {
    std::optional<HttpResponse> response;
    std::unique_ptr<HttpBody> body;
};

} // namespace tf::server
