/*
 * Builds each server frame as a short header followed by its payload; the text, close and pong
 * builders share one encoder and differ in opcode and in how they prepare the payload.
 */
#include "server/websocket/WebSocketFrame.h"

namespace tf::server::WebSocketFrame {

namespace {

QByteArray frame(Opcode opcode, const QByteArray& payload)
{
    QByteArray out;
    const qint64 size = payload.size();
    out.reserve(size + 10);
    // The high bit marks the frame as the last of its message.
    out.append(static_cast<char>(0x80 | opcode));
    // The length takes the shortest of three forms, high byte first: 5 is one byte, 300 is 126
    // then 0x01 0x2C, and 65536 is 127 then eight bytes.
    if (size < 126) {
        out.append(static_cast<char>(size));
    } else if (size <= 0xFFFF) {
        out.append(static_cast<char>(126));
        out.append(static_cast<char>(size >> 8));
        out.append(static_cast<char>(size & 0xFF));
    } else {
        out.append(static_cast<char>(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(static_cast<char>((size >> shift) & 0xFF));
    }
    return out + payload;
}

} // namespace

QByteArray text(const QByteArray& utf8)
{
    return frame(Text, utf8);
}

QByteArray close(quint16 code, const QByteArray& reason)
{
    QByteArray payload;
    payload.append(static_cast<char>(code >> 8));
    payload.append(static_cast<char>(code & 0xFF));
    // A control frame holds at most 125 bytes.
    payload.append(reason.left(123));
    return frame(Close, payload);
}

QByteArray pong(const QByteArray& payload)
{
    return frame(Pong, payload.left(125));
}

} // namespace tf::server::WebSocketFrame
