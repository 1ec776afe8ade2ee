#pragma once

#include "core/net/WebSocketConnection.h"
#include "platform/async/OneShot.h"

#include <QUrl>

#include <deque>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QWebSocket;

namespace tf {

// A WebSocketConnection over QWebSocket. Sends made before the handshake
// wait for it and fail if it never comes; messages above 64 MiB end the
// socket; a binary message is read as UTF-8 (bad bytes become U+FFFD).
class QtWebSocketConnection final : public WebSocketConnection {
public:
    static constexpr qint64 maxIncomingBytes = 64 * 1024 * 1024;

    // Starts the opening handshake and returns at once.
    explicit QtWebSocketConnection(const QUrl& url);
    ~QtWebSocketConnection() override;
    QtWebSocketConnection(const QtWebSocketConnection&) = delete;
    QtWebSocketConnection& operator=(const QtWebSocketConnection&) = delete;

    QCoro::Task<void> send(QString text) override;
    QCoro::Task<QString> receive() override;
    void close() override;

private:
    struct PendingSend {
        QString text;
        OneShot<std::monostate> done;
    };

    void onConnected();
    void onMessage(QString text);
    void endUnreachable();
    void end(const QString& reason, bool unreachable = false);

    std::unique_ptr<QWebSocket, void (*)(QWebSocket*)> socket_;
    bool open_ = false;
    std::optional<QString> ended_; // why the socket ended
    bool unreachable_ = false;
    std::deque<QString> incoming_;
    std::optional<OneShot<QString>> receiver_;
    std::vector<PendingSend> pendingSends_;
};

} // namespace tf
