/*
 * Checks an upgrade request and derives the accept value that shows the client its key was read.
 */
#include "server/websocket/WebSocketHandshake.h"

#include <QCryptographicHash>

namespace tf::server::WebSocketHandshake {

std::optional<QByteArray> response(const HttpRequest& head)
{
    // The key is 16 random bytes in base64.
    const QByteArray key = head.webSocketKey;
    if (head.method != QLatin1String("GET") || !head.upgrade || head.webSocketVersion != "13"
        || QByteArray::fromBase64(key).size() != 16)
        return std::nullopt;
    // The key is hashed as the base64 text received, not as its 16 decoded bytes; the 20-byte
    // digest becomes 28 characters.
    const QByteArray accept
        = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " + accept
        + "\r\n\r\n";
}

} // namespace tf::server::WebSocketHandshake
