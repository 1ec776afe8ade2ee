#pragma once

#include "server/websocket/WebSocketLink.h"

#include <QByteArray>
#include <QObject>
#include <QThread>

#include <memory>
#include <utility>
#include <vector>

class QTcpSocket;

namespace tf::server {

// The threads that own the WebSocket connections. A connection is handed
// to one of them (in turn) when its handshake is done and lives there until
// it ends; the thread that made it (the request thread) only posts frames
// to it and hears its messages through queued signals. Frames posted to one
// connection arrive in the order they were posted, whichever call posted them.
class SocketThreads {
public:
    struct Link {
        WebSocketLink* link = nullptr;
        int thread = 0;
    };
    // One frame for one connection.
    struct Delivery {
        Link to;
        QByteArray frame;
    };

    SocketThreads(int threads, WebSocketLink::Limits limits);
    ~SocketThreads();
    SocketThreads(const SocketThreads&) = delete;
    SocketThreads& operator=(const SocketThreads&) = delete;

    // Moves the socket (handshake answered, no parent) to a socket thread,
    // as the child of a new link.
    Link adopt(QTcpSocket* socket);
    // Starts reading the link, once its signals are connected.
    void start(const Link& link);

    void send(const Link& to, const QByteArray& frame);
    // Many frames at once: one task for each thread involved.
    void send(std::vector<Delivery> deliveries);
    void close(const Link& to, quint16 code, const QByteArray& reason = {});
    // The owner is done with the link; it goes once it has ended.
    void release(const Link& to);

    int threadCount() const { return static_cast<int>(threads_.size()); }

private:
    struct Thread {
        QThread thread;
        // Lives on `thread`: the receiver of tasks for many links at once,
        // and the parent of every link there (which go with it at the end).
        std::unique_ptr<QObject> anchor;
    };

    WebSocketLink::Limits limits_;
    std::vector<std::unique_ptr<Thread>> threads_;
    int next_ = 0;
};

} // namespace tf::server
