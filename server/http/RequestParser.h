#pragma once

#include "server/http/HttpExchange.h"

#include <http_parser.h>

namespace tf::server {

// HTTP/1.1 request framing over the system's streaming parser: heads,
// bodies (chunked or by length) and message ends, one message at a time.
// It refuses an invalid or repeated "Content-Length" and a
// "Content-Length" beside a "Transfer-Encoding".
class RequestParser {
public:
    enum class Event {
        // Every byte given was taken; more are needed.
        NeedMore,
        // A head is complete: head() holds it.
        Head,
        // The message (head and body) is complete.
        Message,
        // The bytes are not valid HTTP: error() says why.
        Failed,
    };
    struct Step {
        qsizetype used = 0;
        Event event = Event::NeedMore;
    };
    using BodySink = std::function<void(const char* data, qsizetype size)>;

    explicit RequestParser(BodySink body);
    RequestParser(const RequestParser&) = delete;
    RequestParser& operator=(const RequestParser&) = delete;

    // Parses up to the next head or message end.
    Step feed(const char* data, qsizetype size);

    const HttpRequest& head() const { return head_; }
    bool expectsContinue() const { return expectContinue_; }
    bool keepAlive() const;
    QString error() const;

private:
    static int onMessageBegin(http_parser* p);
    static int onUrl(http_parser* p, const char* at, size_t length);
    static int onHeaderField(http_parser* p, const char* at, size_t length);
    static int onHeaderValue(http_parser* p, const char* at, size_t length);
    static int onHeadersComplete(http_parser* p);
    static int onBody(http_parser* p, const char* at, size_t length);
    static int onMessageComplete(http_parser* p);
    static RequestParser& self(http_parser* p) { return *static_cast<RequestParser*>(p->data); }

    void endHeader();
    void takeHeader(const QByteArray& name, const QByteArray& value);
    void finishHead();

    http_parser parser_{};
    BodySink body_;
    Event pending_ = Event::NeedMore;
    HttpRequest head_;
    QByteArray url_;
    QByteArray field_;
    QByteArray value_;
    bool inValue_ = false;
    bool expectContinue_ = false;
    bool keepAlive_ = true;
};

} // namespace tf::server
