#pragma once

#include "server/websocket/FrameReader.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

namespace tf::server {

// One WebSocket connection after its handshake, on the socket thread that
// owns it (SocketThreads): frames in, whole messages out as signals, and
// frames out through a queue of its own. The queue holds whole frames and
// hands the socket only a little at a time; a reader so slow that the queue
// passes its bound is closed (1008) and its queue dropped. Closing lingers:
// the close frame goes out and what the peer still sends is read and
// dropped until it closes too, so the peer reads the close code instead of
// a reset.
class WebSocketLink : public QObject {
    Q_OBJECT
public:
    struct Limits {
        qint64 maxMessageBytes = 16 * 1024 * 1024;
        // Frames waiting beyond what the socket holds.
        qint64 backlogBytes = 8 * 1024 * 1024;
    };
    static constexpr quint16 tooSlow = 1008;

    // Takes the socket (connected, its handshake answered) as a child.
    WebSocketLink(QTcpSocket* socket, Limits limits);
    // A plain connection by its descriptor, opened as a socket of the link's
    // own thread in start(); `early` came after the handshake.
    WebSocketLink(qintptr descriptor, QByteArray early, Limits limits);
    ~WebSocketLink() override;

    // On the link's thread from here on.
    // Starts reading, beginning with what came with the handshake.
    void start();
    // One whole frame (WebSocketFrame).
    void send(const QByteArray& frame);
    void closeWith(quint16 code, const QByteArray& reason = {});
    // The owner is done with the link: it ends (at once, unless it is
    // closing) and deletes itself.
    void release();

signals:
    void textReceived(const QByteArray& text);
    // Any data message, text or binary.
    void heard();
    // Closing or closed: nothing more will be sent or received. Once.
    void closed();

private:
    void readIncoming();
    void take(const QByteArray& bytes);
    void handle(const FrameReader::Event& event);
    void pump();
    void ended();
    void announceClosed();

    QTcpSocket* socket_ = nullptr;
    qintptr descriptor_ = -1;
    QByteArray early_;
    Limits limits_;
    FrameReader reader_;
    std::deque<QByteArray> queue_;
    qint64 queued_ = 0;
    QTimer lingerLimit_;
    bool closing_ = false;
    bool announced_ = false;
    bool ended_ = false;
    bool released_ = false;
    // A plain connection: frames may go to its descriptor directly. A TLS
    // one's go through its socket, which encrypts them.
    bool direct_ = false;
};

} // namespace tf::server
