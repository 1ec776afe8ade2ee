/*
 * Runs one request and its reply over a Qt socket, driven by the socket's signals. exchange()
 * parks the request in unsent_, opens a socket if there is none and suspends on waiting_; arriving
 * bytes go to reader_, and answer() or fail() wakes the caller. A failure, a timeout, a close or
 * stray bytes set broken_, after which isReusable() stays false. Handlers that can wake the caller
 * raise inSignal_, so that release() puts off the deletion while one is running.
 */
#include "core/net/KeptConnection.h"

#include "core/net/NetworkError.h"

#include <QScopeGuard>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>

namespace tf {

namespace {

// The reply error Qt's network manager gives for the same socket failure,
// so that callers tell unreachable from refused as before.
QNetworkReply::NetworkError replyErrorOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    case QAbstractSocket::ProxyAuthenticationRequiredError: return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError: return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError: return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError: return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError: return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: return QNetworkReply::SslHandshakeFailedError;
    // Socket errors without a counterpart above all become the unknown one.
    default: return QNetworkReply::UnknownNetworkError;
    }
}

} // namespace

KeptConnection::KeptConnection(QString host, quint16 port, bool tls)
    : host_(std::move(host)), port_(port), tls_(tls)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &KeptConnection::timedOut);
}

KeptConnection::~KeptConnection()
{
    if (socket_) {
        // abort() emits disconnected; cutting the signals first keeps closedByPeer() from waking a
        // caller in the middle of the destruction.
        socket_->disconnect(this);
        socket_->abort();
    }
}

void KeptConnection::release(KeptConnection* connection)
{
    // Its socket may be stopped only on its own thread, and not from inside
    // one of its signals.
    if (connection->inSignal_ > 0 || connection->thread() != QThread::currentThread())
        connection->deleteLater();
    else
        delete connection;
}

QCoro::Task<HttpReplyReader> KeptConnection::exchange(QByteArray request, bool bodiless, int timeoutMs)
{
    reader_.emplace(bodiless);
    const OneShot<bool> answered;
    // Both copies share one result: the handlers resolve waiting_, and this coroutine awaits
    // answered. It is set before the socket is touched, so an early failure finds someone to tell.
    waiting_ = answered;
    ++carried_;
    // This also sets the interval that the bare start() calls reuse when bytes move. With 30000
    // ms, a byte at 29 s moves the deadline to 59 s; connecting and the handshake count against it
    // too.
    timer_.start(timeoutMs);
    unsent_ = std::move(request);
    // A socket that is still connecting needs no call here, as its connected or encrypted signal
    // sends whatever is in unsent_.
    if (!socket_)
        open();
    else if (ready_)
        sendUnsent();
    co_await answered;
    timer_.stop();
    // If the wait threw, reader_ stays set, so heardBack() can still tell whether a byte of the
    // reply had come.
    HttpReplyReader reply = std::move(*reader_);
    reader_.reset();
    broken_ = broken_ || !reply.keepsConnection();
    co_return reply;
}

bool KeptConnection::isReusable() const
{
    // ready_ is asked besides the socket's state because a TLS socket is already in ConnectedState
    // during its handshake.
    return socket_ && ready_ && !broken_ && !reader_ && socket_->state() == QAbstractSocket::ConnectedState
        && socket_->bytesAvailable() == 0;
}

void KeptConnection::open()
{
    // Wraps a member as a slot that counts itself in inSignal_ while it runs. The woken caller may
    // let go of this connection inside the slot, and deleting the socket while it is emitting
    // would crash.
    auto guarded = [this](auto member) {
        return [this, member](auto... args) {
            ++inSignal_;
            const auto leave = qScopeGuard([this] { --inSignal_; });
            (this->*member)(args...);
        };
    };
    if (tls_) {
        auto* secure = new QSslSocket;
        socket_.reset(secure);
        connect(secure, &QSslSocket::encrypted, this, guarded(&KeptConnection::sendUnsent));
        secure->connectToHostEncrypted(host_, port_);
    } else {
        socket_ = std::make_unique<QTcpSocket>();
        connect(socket_.get(), &QTcpSocket::connected, this, guarded(&KeptConnection::sendUnsent));
        socket_->connectToHost(host_, port_);
    }
    connect(socket_.get(), &QTcpSocket::readyRead, this, guarded(&KeptConnection::readArrived));
    // Only bytes of a running exchange restart the timer; an idle connection has no deadline.
    connect(socket_.get(), &QTcpSocket::bytesWritten, this, [this] {
        if (reader_)
            timer_.start();
    });
    connect(socket_.get(), &QTcpSocket::errorOccurred, this,
        [this](QAbstractSocket::SocketError error) {
            ++inSignal_;
            const auto leave = qScopeGuard([this] { --inSignal_; });
            failed(error);
        });
    connect(socket_.get(), &QTcpSocket::disconnected, this, guarded(&KeptConnection::closedByPeer));
}

// Called by the connected or encrypted signal for the first request, and directly by exchange()
// for later ones.
void KeptConnection::sendUnsent()
{
    // A socket takes options only once it is connected.
    if (!ready_)
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    ready_ = true;
    // The exchange empties unsent_, so the same request cannot be written twice.
    if (!unsent_.isEmpty())
        socket_->write(std::exchange(unsent_, QByteArray()));
}

void KeptConnection::readArrived()
{
    const QByteArray bytes = socket_->readAll();
    if (!waiting_) {
        // Bytes no request asked for: the connection is out of step.
        broken_ = broken_ || !bytes.isEmpty();
        return;
    }
    timer_.start();
    try {
        if (reader_->read(bytes))
            answer();
    } catch (const NetworkError&) {
        // The caller hears of the bad reply before the abort's own close.
        broken_ = true;
        // The resumed caller may release this connection, but inSignal_ is above zero here, so the
        // deletion waits and socket_ is still valid for the abort.
        fail(std::current_exception());
        socket_->abort();
    }
}

void KeptConnection::failed(QAbstractSocket::SocketError error)
{
    broken_ = true;
    // A close by the server is not yet a failure: it is the normal end of a body sent without a
    // length. The disconnected signal that follows finds waiting_ empty and does nothing more.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        closedByPeer();
        return;
    }
    if (waiting_)
        fail(std::make_exception_ptr(NetworkError(replyErrorOf(error), socket_->errorString())));
}

// A body that runs to the close ends here; any other reply is cut off.
void KeptConnection::closedByPeer()
{
    broken_ = true;
    if (!waiting_)
        return;
    try {
        // Bytes that came along with the close are read first, so that closed() judges the whole
        // reply.
        reader_->read(socket_->readAll());
        reader_->closed();
        answer();
    } catch (const NetworkError&) {
        fail(std::current_exception());
    }
}

void KeptConnection::timedOut()
{
    ++inSignal_;
    const auto leave = qScopeGuard([this] { --inSignal_; });
    broken_ = true;
    if (socket_) {
        // Without this the abort would run closedByPeer() first, and the caller would hear of a
        // closed connection instead of a timeout.
        socket_->disconnect(this);
        socket_->abort();
    }
    fail(std::make_exception_ptr(NetworkError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"))));
}

// The caller resumes inside this call and may send its next request on this
// connection at once: nothing here runs after it.
void KeptConnection::answer()
{
    // waiting_ is emptied before the caller resumes. Its next exchange() sets waiting_ again
    // inside resolve(), and clearing it afterwards would wipe out that new wait.
    if (auto waiting = std::exchange(waiting_, std::nullopt))
        waiting->resolve(true);
}

void KeptConnection::fail(std::exception_ptr error)
{
    // The first outcome wins: a later error or close for the same request finds nothing to wake.
    if (auto waiting = std::exchange(waiting_, std::nullopt))
        waiting->fail(std::move(error));
}

} // namespace tf
