#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace tf::server {

// Frames the server sends (RFC 6455): whole, unmasked, so one frame's bytes
// serve every connection it goes to.
namespace WebSocketFrame {

enum Opcode : quint8 { Continuation = 0x0, Text = 0x1, Binary = 0x2, Close = 0x8, Ping = 0x9, Pong = 0xA };

QByteArray text(const QByteArray& utf8);
QByteArray close(quint16 code, const QByteArray& reason = {});
QByteArray pong(const QByteArray& payload);

} // namespace WebSocketFrame

} // namespace tf::server
