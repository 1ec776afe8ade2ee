#pragma once

#include "core/net/HttpReplyReader.h"
#include "platform/async/OneShot.h"

#include <QAbstractSocket>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class QTcpSocket;

namespace tf {

// One connection to a server (host, port, TLS or not) that carries one
// request at a time and stays open between them while the server allows,
// so that a run of requests pays for no handshake after the first. It lives
// on the thread that made it; the reply wakes the waiting caller from the
// socket's own signal, with no hop to another thread.
class KeptConnection final : public QObject {
public:
    KeptConnection(QString host, quint16 port, bool tls);
    ~KeptConnection() override;

    // Sends `request` (head and body as they go on the wire) and gives its
    // whole reply. Throws NetworkError when the connection fails, when
    // neither side moves a byte for `timeoutMs` (OperationCanceledError, as
    // a transfer timeout) or when the reply is malformed.
    QCoro::Task<HttpReplyReader> exchange(QByteArray request, bool bodiless, int timeoutMs);

    // Open, idle, unbroken and with nothing unread: fit for a next request.
    bool isReusable() const;
    // It carried a request before the current one.
    bool carriedOne() const { return carried_ > 1; }
    // A byte of the current reply came.
    bool heardBack() const { return reader_ && reader_->hasStarted(); }

    // Deletes it; later, on its own thread, when one of its own signals is
    // running or another thread lets go of it.
    static void release(KeptConnection* connection);

private:
    void open();
    void sendUnsent();
    void readArrived();
    void failed(QAbstractSocket::SocketError error);
    void closedByPeer();
    void timedOut();
    void answer();
    void fail(std::exception_ptr error);

    QString host_;
    quint16 port_;
    bool tls_;
    std::unique_ptr<QTcpSocket> socket_;
    QTimer timer_;
    std::optional<HttpReplyReader> reader_;
    std::optional<OneShot<bool>> waiting_;
    QByteArray unsent_;
    bool ready_ = false;
    bool broken_ = false;
    int carried_ = 0;
    int inSignal_ = 0;
};

struct KeptConnectionRelease {
    void operator()(KeptConnection* connection) const { KeptConnection::release(connection); }
};

using KeptConnectionPtr = std::unique_ptr<KeptConnection, KeptConnectionRelease>;

} // namespace tf
