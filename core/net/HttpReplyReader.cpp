/*
 * Parses a reply with a state machine that can stop at any byte and go on with the next call.
 * read() appends the new bytes to buffer_ and runs step() until the reply is whole or bytes are
 * lacking; at_ marks how far the buffer is used up. After the blank line that ends the headers,
 * startBody() picks the framing, and from then on left_ counts what a body or chunk still lacks. A
 * body without a length or chunks can be ended only by closed(), so the owner of the connection
 * has to report the close.
 */
#include "core/net/HttpReplyReader.h"

#include "core/net/NetworkError.h"

#include <QList>

#include <algorithm>
#include <cctype>

namespace tf {

namespace {

[[noreturn]] void malformed(const QString& what)
{
    throw NetworkError(QNetworkReply::ProtocolFailure, what);
}

// Stricter than toLongLong(), which would take a sign: "-1", "+1" and empty text all fail here.
bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A header name is a token: no spaces, no separators, no controls.
bool isToken(QByteArrayView text)
{
    static constexpr QByteArrayView separators = "()<>@,;:\\\"/[]?={} \t";
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 32 && u < 127 && !separators.contains(c);
    });
}

// Whether a comma-separated header value lists `token` (any case).
bool lists(const QByteArray& value, QByteArrayView token)
{
    const QList<QByteArray> items = value.split(',');
    // Whole items are compared, so "Keep-Alive, Upgrade" lists "keep-alive", but a longer word
    // that merely contains the token does not match.
    return std::any_of(items.begin(), items.end(),
        [token](const QByteArray& item) { return item.trimmed().compare(token, Qt::CaseInsensitive) == 0; });
}

} // namespace

HttpReplyReader::HttpReplyReader(bool bodiless) : bodiless_(bodiless) {}

bool HttpReplyReader::read(QByteArrayView bytes)
{
    // An empty piece must not set started_, or closed() would report a reply cut off where none
    // had begun.
    if (bytes.isEmpty())
        return isDone();
    started_ = true;
    if (state_ == State::done) {
        // Nothing may follow a reply we did not ask for: the connection
        // cannot carry another.
        leftover_ = true;
        return true;
    }
    // What was read stays at the front until the bytes of one call are
    // taken, so that many small chunks cost no copying of the rest.
    buffer_.append(bytes);
    while (state_ != State::done && step()) {
    }
    // The surplus may also come in the same piece as the end of the reply: with a length of 1,
    // "xHTTP" gives the body "x" and four bytes too many.
    if (state_ == State::done && unread() > 0)
        leftover_ = true;
    // at_ is an index into buffer_, so the two must change together.
    buffer_.remove(0, at_);
    at_ = 0;
    return isDone();
}

void HttpReplyReader::closed()
{
    // Only in this state is the close a proper end. It is noted in endedByClose_, because the
    // connection is gone even if the headers promised to keep it.
    if (state_ == State::toClose) {
        endedByClose_ = true;
        finish();
        return;
    }
    if (state_ != State::done)
        throw NetworkError(QNetworkReply::RemoteHostClosedError,
            started_ ? QStringLiteral("The reply ended before it was whole.")
                     : QStringLiteral("The server closed the connection without a reply."));
}

QByteArray HttpReplyReader::header(const QByteArray& name) const
{
    // An absent header and an empty one look alike to callers; startBody() thus treats an empty
    // Transfer-Encoding as none.
    const auto found = headers_.find(name);
    return found == headers_.end() ? QByteArray() : found->second;
}

bool HttpReplyReader::keepsConnection() const
{
    if (state_ != State::done || leftover_ || endedByClose_)
        return false;
    const QByteArray connection = header("connection");
    // HTTP/1.0 closes unless "keep-alive" is listed, HTTP/1.1 stays open unless "close" is.
    if (minorVersion_ == 0)
        return lists(connection, "keep-alive");
    return !lists(connection, "close");
}

// One step of the reply; false when more bytes are needed.
bool HttpReplyReader::step()
{
    QByteArray line;
    switch (state_) {
    case State::statusLine:
        if (!takeLine(line))
            return false;
        readStatusLine(line);
        return true;
    case State::headers:
        if (!takeLine(line))
            return false;
        if (line.isEmpty())
            startBody();
        else
            readHeader(line);
        return true;
    case State::lengthBody:
    case State::chunkData:
        // left_ is above zero here, since a length or chunk size of 0 never enters these states.
        // With 10 bytes left and 4 at hand, takeBody() takes the 4 and the next step stops here to
        // wait.
        if (unread() == 0)
            return false;
        takeBody(left_);
        if (left_ == 0) {
            if (state_ == State::lengthBody)
                finish();
            else
                state_ = State::chunkEnd;
        }
        return true;
    case State::chunkSize:
        if (!takeLine(line))
            return false;
        readChunkSize(line);
        return true;
    case State::chunkEnd:
        if (!takeLine(line))
            return false;
        // Only the line end may follow a chunk's data. For size 1 and the data "abc", the "a" is
        // taken and "bc" is found here.
        if (!line.isEmpty())
            malformed(QStringLiteral("A chunk of the reply is longer than its size says."));
        // The budget starts anew for each chunk; otherwise a long reply in many small chunks would
        // use it up with its size lines alone.
        headBytes_ = 0;
        state_ = State::chunkSize;
        return true;
    case State::trailers:
        // Trailer lines are read and dropped; they do not reach headers_. They share one budget,
        // so they cannot go on without end.
        if (!takeLine(line))
            return false;
        if (line.isEmpty())
            finish();
        return true;
    case State::toClose:
        // Returns false even after taking bytes, because no byte can tell that this body is over.
        takeBody(unread());
        return false;
    case State::done: return false;
    }
    return false;
}

// The next line without its end (CRLF, or a bare LF), counted against the
// head's budget.
bool HttpReplyReader::takeLine(QByteArray& line)
{
    const qsizetype end = buffer_.indexOf('\n', at_);
    if (end < 0) {
        // The unfinished line counts too, so a peer that never sends a line end is refused before
        // the buffer grows without bound. It is not added to headBytes_ yet, as it is counted once
        // when it is complete.
        if (headBytes_ + unread() > maxHeadBytes)
            malformed(QStringLiteral("The reply's headers are too large."));
        return false;
    }
    headBytes_ += end + 1 - at_;
    // Needed besides the check above: an oversized line can arrive whole, with its line end, in a
    // single piece.
    if (headBytes_ > maxHeadBytes)
        malformed(QStringLiteral("The reply's headers are too large."));
    line = buffer_.sliced(at_, end - at_);
    at_ = end + 1;
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

void HttpReplyReader::readStatusLine(const QByteArray& line)
{
    // "HTTP/1.1 200 OK": the version, three digits, then any reason.
    const bool shaped = line.size() >= 12 && line.startsWith("HTTP/1.") && (line[7] == '0' || line[7] == '1')
        && line[8] == ' ' && isDigits(QByteArrayView(line).sliced(9, 3)) && (line.size() == 12 || line[12] == ' ');
    // The size is tested first so that the fixed positions exist; "HTTP/1.1 200" is exactly 12
    // bytes.
    if (!shaped)
        malformed(QStringLiteral("The server's reply does not begin with an HTTP/1.x status line."));
    minorVersion_ = line[7] - '0';
    status_ = QByteArrayView(line).sliced(9, 3).toInt();
    // Other 1xx replies pass and are skipped later. After a 101 the connection would no longer
    // speak HTTP/1.x, so it cannot be skipped like them.
    if (status_ < 100 || status_ == 101)
        malformed(QStringLiteral("The server answered with status %1, which this client never asks for.").arg(status_));
    state_ = State::headers;
}

void HttpReplyReader::readHeader(const QByteArray& line)
{
    const qsizetype colon = line.indexOf(':');
    // A missing colon gives -1 and an empty name 0. In "Content-Length : 1" the space stays in the
    // name, which is then no token.
    if (colon <= 0 || !isToken(QByteArrayView(line).first(colon)))
        malformed(QStringLiteral("The reply has a malformed header line."));
    const QByteArray name = line.first(colon).toLower();
    const QByteArray value = line.sliced(colon + 1).trimmed();
    if (name == "content-length") {
        const auto before = headers_.find(name);
        // Eighteen digits always fit a qint64, so the conversion in startBody() cannot overflow. A
        // repeated length is accepted only with the same text: "1" and "01" are refused.
        if (!isDigits(value) || value.size() > 18 || (before != headers_.end() && before->second != value))
            malformed(QStringLiteral("The reply's Content-Length is not a length."));
    }
    headers_[name] = value;
}

void HttpReplyReader::startBody()
{
    if (status_ < 200) {
        // An interim reply ("100 Continue"); the real one follows.
        headers_.clear();
        headBytes_ = 0;
        state_ = State::statusLine;
        return;
    }
    headBytes_ = 0;
    // Comes before the framing headers, since a 204 or a reply to HEAD may announce a length that
    // no bytes follow; waiting for them would hang.
    if (bodiless_ || status_ == 204 || status_ == 304) {
        finish();
        return;
    }
    // Looked at before Content-Length, so chunks win when both are given. Only the last coding
    // frames the body: "gzip, chunked" is read by chunks, "chunked, gzip" to the close.
    const QByteArray coding = header("transfer-encoding");
    if (!coding.isEmpty()) {
        const QList<QByteArray> codings = coding.split(',');
        state_ = codings.last().trimmed().compare("chunked", Qt::CaseInsensitive) == 0 ? State::chunkSize
                                                                                        : State::toClose;
        return;
    }
    const QByteArray length = header("content-length");
    if (length.isEmpty()) {
        state_ = State::toClose;
        return;
    }
    left_ = length.toLongLong();
    // Room for what is announced, within reason: the length is the peer's word.
    body_.reserve(static_cast<qsizetype>(std::min<qint64>(left_, 1 << 20)));
    // An empty body must end at once, because State::lengthBody waits for at least one more byte.
    if (left_ == 0)
        finish();
    else
        state_ = State::lengthBody;
}

void HttpReplyReader::readChunkSize(const QByteArray& line)
{
    const qsizetype extension = line.indexOf(';');
    const QByteArray digits = (extension < 0 ? line : line.first(extension)).trimmed();
    bool ok = false;
    // Fifteen hex digits stay below 2^60 and fit a qint64; longer text leaves `ok` false. "4;x=y"
    // gives 4 and "A" gives 10.
    const qint64 size = digits.size() <= 15 ? digits.toLongLong(&ok, 16) : -1;
    // The conversion alone would let a sign or a "0x" prefix through.
    const bool hex = std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!ok || !hex || size < 0)
        malformed(QStringLiteral("A chunk of the reply has a malformed size."));
    if (size == 0) {
        state_ = State::trailers;
        return;
    }
    left_ = size;
    state_ = State::chunkData;
}

void HttpReplyReader::takeBody(qint64 wanted)
{
    const qsizetype taken = static_cast<qsizetype>(std::min<qint64>(wanted, unread()));
    body_.append(QByteArrayView(buffer_).sliced(at_, taken));
    at_ += taken;
    // In State::toClose this falls below zero, which does no harm as left_ is not consulted there.
    left_ -= taken;
}

void HttpReplyReader::finish()
{
    state_ = State::done;
}

} // namespace tf
