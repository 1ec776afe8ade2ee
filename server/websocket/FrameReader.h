#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace tf::server {

// Client frames (RFC 6455) in, whole messages out. Fragments are joined;
// a message announced over the cap fails as soon as its frame head is in,
// so none of its payload is kept. After a failure nothing more is read.
class FrameReader {
public:
    enum class Kind { Text, Binary, Ping, Pong, Close, Failed };
    struct Event {
        Kind kind;
        QByteArray data;
        // The peer's close code, or the code to close with on a failure.
        quint16 code = 0;
    };

    static constexpr quint16 protocolError = 1002;
    static constexpr quint16 invalidText = 1007;
    static constexpr quint16 tooBig = 1009;

    explicit FrameReader(qint64 maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

    std::vector<Event> feed(const QByteArray& bytes);
    bool failed() const { return failed_; }

private:
    // One frame from the front of buffer_ at `at`; false when more bytes are needed.
    bool next(qsizetype& at, std::vector<Event>& out);
    void fail(quint16 code, std::vector<Event>& out);
    void message(quint8 opcode, QByteArray payload, bool fin, std::vector<Event>& out);

    qint64 maxMessageBytes_;
    QByteArray buffer_;
    QByteArray partial_;
    int partialOpcode_ = -1;
    bool failed_ = false;
};

} // namespace tf::server
