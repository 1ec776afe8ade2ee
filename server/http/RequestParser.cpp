/*
 * Turns a connection's bytes into requests by running the C http_parser with static callbacks,
 * which reach their object through the parser's data pointer. When a head or a message ends, a
 * callback records the event in pending_ and pauses the parser, and feed() returns; the caller
 * then feeds the bytes after `used` again. The target and headers may arrive in pieces, so they
 * are gathered in buffers until complete. Body bytes go straight to the sink and are not kept
 * here.
 */
#include "server/http/RequestParser.h"

#include <QUrl>

namespace tf::server {

RequestParser::RequestParser(BodySink body) : body_(std::move(body))
{
    http_parser_init(&parser_, HTTP_REQUEST);
    // The parser holds this object's address, so the object must stay where it is.
    parser_.data = this;
}

RequestParser::Step RequestParser::feed(const char* data, qsizetype size)
{
    static const http_parser_settings callbacks = [] {
        http_parser_settings s{};
        s.on_message_begin = &RequestParser::onMessageBegin;
        s.on_url = &RequestParser::onUrl;
        s.on_header_field = &RequestParser::onHeaderField;
        s.on_header_value = &RequestParser::onHeaderValue;
        s.on_headers_complete = &RequestParser::onHeadersComplete;
        s.on_body = &RequestParser::onBody;
        s.on_message_complete = &RequestParser::onMessageComplete;
        return s;
    }();
    pending_ = Event::NeedMore;
    const size_t used = http_parser_execute(&parser_, &callbacks, data, static_cast<size_t>(size));
    const auto error = HTTP_PARSER_ERRNO(&parser_);
    // A pause is how the callbacks stop at an event, not a failure; it is lifted here so that the
    // next feed() can go on.
    if (error == HPE_PAUSED) {
        http_parser_pause(&parser_, 0);
        return Step{static_cast<qsizetype>(used), pending_};
    }
    if (error != HPE_OK)
        return Step{static_cast<qsizetype>(used), Event::Failed};
    return Step{static_cast<qsizetype>(used), pending_};
}

bool RequestParser::keepAlive() const
{
    return keepAlive_;
}

QString RequestParser::error() const
{
    return QString::fromLatin1(http_errno_description(HTTP_PARSER_ERRNO(&parser_)));
}

int RequestParser::onMessageBegin(http_parser* p)
{
    RequestParser& r = self(p);
    // Each request starts from an empty head, so no header of the one before carries over.
    r.head_ = HttpRequest{};
    r.url_.clear();
    r.field_.clear();
    r.value_.clear();
    r.inValue_ = false;
    r.expectContinue_ = false;
    return 0;
}

int RequestParser::onUrl(http_parser* p, const char* at, size_t length)
{
    self(p).url_.append(at, static_cast<qsizetype>(length));
    return 0;
}

int RequestParser::onHeaderField(http_parser* p, const char* at, size_t length)
{
    RequestParser& r = self(p);
    // A name after a value means the previous header is complete; a name after a name is a further
    // piece of it.
    if (r.inValue_)
        r.endHeader();
    r.field_.append(at, static_cast<qsizetype>(length));
    return 0;
}

int RequestParser::onHeaderValue(http_parser* p, const char* at, size_t length)
{
    RequestParser& r = self(p);
    r.inValue_ = true;
    r.value_.append(at, static_cast<qsizetype>(length));
    return 0;
}

void RequestParser::endHeader()
{
    // Lower case here lets takeHeader() compare names exactly.
    takeHeader(field_.trimmed().toLower(), value_.trimmed());
    field_.clear();
    value_.clear();
    inValue_ = false;
}

void RequestParser::takeHeader(const QByteArray& name, const QByteArray& value)
{
    // Apart from cookies, a repeated header keeps its last value; names not listed here are
    // dropped.
    if (name == "authorization") {
        head_.authorization = value;
    } else if (name == "content-type") {
        head_.contentType = value;
    } else if (name == "expect") {
        expectContinue_ = value.compare("100-continue", Qt::CaseInsensitive) == 0;
    } else if (name == "upgrade") {
        head_.upgrade = value.compare("websocket", Qt::CaseInsensitive) == 0;
    } else if (name == "sec-websocket-key") {
        head_.webSocketKey = value;
    } else if (name == "sec-websocket-version") {
        head_.webSocketVersion = value;
    } else if (name == "cookie") {
        // Headers "a=1" and "b=2" become "a=1; b=2", which cookieValue() splits again.
        head_.cookie = head_.cookie.isEmpty() ? value : head_.cookie + "; " + value;
    }
}

void RequestParser::finishHead()
{
    // No further name follows the last header, so it is closed here.
    if (inValue_)
        endHeader();
    head_.method = QString::fromLatin1(http_method_str(static_cast<http_method>(parser_.method)));
    QByteArray target = url_;
    if (!target.startsWith('/')) {
        // The absolute form: only its path and query count.
        const QUrl url(QString::fromLatin1(target));
        target = url.path(QUrl::FullyEncoded).toLatin1();
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    }
    // Splits at the first '?'; later ones belong to the query.
    const qsizetype q = target.indexOf('?');
    head_.path = QString::fromLatin1(q < 0 ? target : target.left(q));
    if (q >= 0)
        head_.query = QUrlQuery(QString::fromLatin1(target.mid(q + 1)));
    head_.chunked = (parser_.flags & F_CHUNKED) != 0;
    // Left as nullopt without the flag, which tells a missing length from a length of 0.
    if (parser_.flags & F_CONTENTLENGTH)
        head_.contentLength = static_cast<qint64>(parser_.content_length);
    // The header must name websocket and the parser must see an upgrade too; either alone is not
    // enough.
    head_.upgrade = head_.upgrade && parser_.upgrade;
    // Taken with the head, so that keepAlive() holds its answer while the parser moves on.
    keepAlive_ = http_should_keep_alive(&parser_) != 0;
}

int RequestParser::onHeadersComplete(http_parser* p)
{
    RequestParser& r = self(p);
    r.finishHead();
    r.pending_ = Event::Head;
    // Lets the caller judge the head before any body byte reaches the sink.
    http_parser_pause(p, 1);
    return 0;
}

int RequestParser::onBody(http_parser* p, const char* at, size_t length)
{
    // The bytes lie in the buffer given to feed(), so the sink must use or copy them before it
    // returns.
    self(p).body_(at, static_cast<qsizetype>(length));
    return 0;
}

int RequestParser::onMessageComplete(http_parser* p)
{
    RequestParser& r = self(p);
    r.pending_ = Event::Message;
    // Leaves the bytes of a pipelined request untaken until the caller feeds them.
    http_parser_pause(p, 1);
    return 0;
}

} // namespace tf::server
