#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <map>

namespace tf {

// Reads one HTTP/1.1 reply from the bytes of a connection as they come: the
// status line, the headers, then a body framed by Content-Length, by chunks
// or by the close. Interim 1xx replies are passed over. Bad input throws a
// NetworkError (ProtocolFailure) saying what was wrong; the reader is then
// of no further use.
class HttpReplyReader {
public:
    // The status line with the headers, a chunk's size line and the trailers
    // may each take at most this much.
    static constexpr qsizetype maxHeadBytes = 64 * 1024;

    // `bodiless`: the reply to a HEAD request, which has no body whatever
    // its headers announce.
    explicit HttpReplyReader(bool bodiless = false);

    // Takes the next bytes; true once the reply is whole.
    bool read(QByteArrayView bytes);
    // The peer closed the connection. A body read to the close ends there;
    // a reply cut off anywhere else throws (RemoteHostClosedError).
    void closed();

    bool isDone() const { return state_ == State::done; }
    // Whether any byte of a reply came yet.
    bool hasStarted() const { return started_; }

    int status() const { return status_; }
    // A header's value (the last one of that name); `name` in lower case.
    QByteArray header(const QByteArray& name) const;
    const QByteArray& body() const { return body_; }
    // The connection may carry another request after this reply.
    bool keepsConnection() const;

private:
    enum class State { statusLine, headers, lengthBody, chunkSize, chunkData, chunkEnd, trailers, toClose, done };

    bool step();
    bool takeLine(QByteArray& line);
    void readStatusLine(const QByteArray& line);
    void readHeader(const QByteArray& line);
    void startBody();
    void readChunkSize(const QByteArray& line);
    void takeBody(qint64 wanted);
    void finish();
    qsizetype unread() const { return buffer_.size() - at_; }

    bool bodiless_;
    bool started_ = false;
    State state_ = State::statusLine;
    QByteArray buffer_;
    qsizetype at_ = 0;
    qsizetype headBytes_ = 0;
    int minorVersion_ = 1;
    int status_ = 0;
    std::map<QByteArray, QByteArray> headers_;
    QByteArray body_;
    qint64 left_ = 0;
    bool leftover_ = false;
    bool endedByClose_ = false;
};

} // namespace tf
