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
        // The socket thread, or -1 for the thread that made the threads.
        int thread = 0;
    };
    // One frame for many connections.
    struct Broadcast {
        QByteArray frame;
        std::vector<Link> to;
    };

    SocketThreads(int threads, WebSocketLink::Limits limits);
    ~SocketThreads();
    SocketThreads(const SocketThreads&) = delete;
    SocketThreads& operator=(const SocketThreads&) = delete;

    // Takes the socket (handshake answered, no parent) for a new link on a
    // socket thread: a plain connection by a copy of its descriptor, opened
    // there as a socket of that thread (the socket given is deleted); a TLS
    // one, whose session cannot change sockets, stays on this thread.
    Link adopt(QTcpSocket* socket);
    // Starts reading the link, once its signals are connected.
    void start(const Link& link);

    void send(const Link& to, const QByteArray& frame);
    // Many connections at once: one task for each thread involved, which
    // holds each frame once, however many of its links it serves.
    void send(const std::vector<Broadcast>& broadcasts);
    void close(const Link& to, quint16 code, const QByteArray& reason = {});
    // The owner is done with the link; it goes once it has ended.
    void release(const Link& to);

    int threadCount() const { return static_cast<int>(threads_.size()); }

private:
    QObject* anchorOf(const Link& to) const;

    struct Thread {
        QThread thread;
        // Lives on `thread`: the receiver of tasks for many links at once,
        // and the parent of every link there (which go with it at the end).
        std::unique_ptr<QObject> anchor;
    };

    WebSocketLink::Limits limits_;
    std::vector<std::unique_ptr<Thread>> threads_;
    // The receiver of tasks for links that stay on this thread.
    std::unique_ptr<QObject> home_;
    int next_ = 0;
};

} // namespace tf::server
