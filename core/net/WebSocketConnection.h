#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace tf {

// One open WebSocket that sends and receives text messages. The channel
// client calls receive() from one loop only, while sends run beside it.
class WebSocketConnection {
public:
    virtual ~WebSocketConnection() = default;
    // Sends one text message; fails when the socket failed or was closed.
    virtual QCoro::Task<void> send(QString text) = 0;
    // The next message from the server; fails once the socket has ended.
    virtual QCoro::Task<QString> receive() = 0;
    // Ends the connection (close code 1000); a waiting receive then fails.
    // Never fails; closing twice does nothing more.
    virtual void close() = 0;
};

} // namespace tf
