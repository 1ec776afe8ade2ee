#pragma once

#include "testing/server/ServerHarness.h"

#include <QTcpSocket>

namespace tf::server::testing {

// A channel client over a bare TCP socket that reads only when told: the
// handshake and masked frames out, the server's frames in as they were sent.
class BareClient {
public:
    BareClient(quint16 port, const QByteArray& token)
    {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        spinUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
        socket_.write("GET /socket/websocket?token=" + token.toPercentEncoding() + "&vsn=2.0.0 HTTP/1.1\r\n"
            "Host: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        spinUntil([this] { return read().contains("\r\n\r\n"); });
        in_ = in_.mid(in_.indexOf("\r\n\r\n") + 4);
    }

    void sendText(const QByteArray& text)
    {
        QByteArray frame(1, static_cast<char>(0x81));
        const char mask[4] = {0x12, 0x34, 0x56, 0x78};
        frame.append(static_cast<char>(0x80 | 126));
        frame.append(static_cast<char>(text.size() >> 8));
        frame.append(static_cast<char>(text.size() & 0xFF));
        frame.append(mask, 4);
        for (qsizetype i = 0; i < text.size(); ++i)
            frame.append(static_cast<char>(text[i] ^ mask[i & 3]));
        socket_.write(frame);
        socket_.flush();
    }

    // Reads until `text` has come (false: it did not within the wait).
    bool waitFor(const QByteArray& text)
    {
        return spinUntil([&] { return read().contains(text); });
    }

    // Stops reading: the kernel's buffer fills, then the server's.
    void stopReading() { socket_.setReadBufferSize(4096); }

    // Reads on until a close frame is in; returns its code (0: none came).
    int readToClose()
    {
        socket_.setReadBufferSize(0);
        int code = 0;
        spinUntil([&] {
            read();
            code = closeCode();
            return code != 0 || socket_.state() != QAbstractSocket::ConnectedState;
        });
        return code;
    }

private:
    const QByteArray& read()
    {
        in_ += socket_.readAll();
        return in_;
    }

    // Skips whole frames from the front; the code of a close frame among them.
    int closeCode()
    {
        while (in_.size() >= 2) {
            const auto byte = [&](qsizetype i) { return static_cast<quint8>(in_[i]); };
            quint64 length = byte(1) & 0x7F;
            qsizetype head = 2;
            if (length >= 126) {
                const int extra = length == 126 ? 2 : 8;
                if (in_.size() < 2 + extra)
                    return 0;
                length = 0;
                for (int i = 0; i < extra; ++i)
                    length = (length << 8) | byte(2 + i);
                head += extra;
            }
            if (in_.size() < head + static_cast<qsizetype>(length))
                return 0;
            if ((byte(0) & 0x0F) == 0x8)
                return (byte(head) << 8) | byte(head + 1);
            in_.remove(0, head + static_cast<qsizetype>(length));
        }
        return 0;
    }

    QTcpSocket socket_;
    QByteArray in_;
};

} // namespace tf::server::testing
