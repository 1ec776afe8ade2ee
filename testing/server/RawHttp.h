#pragma once

// A bare HTTP/1.1 client over one TCP connection, for framing the way a
// hostile or broken client would: bytes out exactly as given, responses in
// as they were framed.

#include "testing/server/ServerHarness.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <vector>

namespace tf::server::testing {

struct RawResponse {
    int status = 0;
    QByteArray head;
    QByteArray body;
    JSONValue json;

    bool closes() const { return head.toLower().contains("\r\nconnection: close\r\n"); }
};

class RawHttp {
public:
    explicit RawHttp(quint16 port)
    {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { buffer_ += socket_.readAll(); });
        QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { closed = true; });
        socket_.connectToHost(QHostAddress::LocalHost, port);
        spinUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
    }

    void send(const QByteArray& bytes)
    {
        socket_.write(bytes);
        socket_.flush();
    }

    // Sends `size` bytes of `fill`, keeping little in flight: the client
    // side of a large body holds no copy of it.
    void sendFill(qint64 size, char fill = 'a')
    {
        const QByteArray part(256 * 1024, fill);
        qint64 left = size;
        while (left > 0 && !closed) {
            const qint64 n = qMin<qint64>(left, part.size());
            socket_.write(part.constData(), n);
            left -= n;
            spinUntil([this] { return socket_.bytesToWrite() < 1024 * 1024 || closed; });
        }
    }

    // The next whole response; nullopt when the connection closed first.
    std::optional<RawResponse> next()
    {
        std::optional<RawResponse> out;
        spinUntil([&] {
            out = take();
            return out.has_value() || closed;
        });
        if (!out)
            out = take();
        return out;
    }

    // As next(), but asleep in the socket's own wait between reads rather
    // than polling: for a client that shares its cores with the server it
    // measures. Nullopt when the connection closed first or `waitMs` passed.
    std::optional<RawResponse> nextAsleep(int waitMs = 600000)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (auto out = take())
                return out;
            if (closed || waited.elapsed() > waitMs)
                return std::nullopt;
            if (!socket_.waitForReadyRead(100) && socket_.state() != QAbstractSocket::ConnectedState)
                closed = true;
        }
    }

    // Waits for the server to close the connection.
    bool waitClosed() { return spinUntil([this] { return closed; }) && closed; }

    // Every byte received and not yet taken as a response.
    const QByteArray& pending() const { return buffer_; }

    bool closed = false;

private:
    std::optional<RawResponse> take()
    {
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0)
            return std::nullopt;
        RawResponse r;
        r.head = buffer_.left(end + 2);
        r.status = r.head.mid(9, 3).toInt();
        qint64 length = 0;
        for (const QByteArray& line : r.head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (buffer_.size() < end + 4 + length)
            return std::nullopt;
        r.body = buffer_.mid(end + 4, length);
        r.json = JSONValue::tryParse(r.body).value_or(JSONValue());
        buffer_.remove(0, end + 4 + length);
        return r;
    }

    QTcpSocket socket_;
    QByteArray buffer_;
};

} // namespace tf::server::testing
