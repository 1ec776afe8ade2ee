/*
 * Answers each connection from a table of replies by path, all on the event loop of the test's
 * thread, so nothing is served unless that loop runs. A connection's bytes are gathered up to the
 * end of the request head, logged in the public request list, and matched to a route. The reply
 * then goes out at once, or waits in a queue until the test releases it. Routes are looked up when
 * the request arrives, so a test sets them before the client asks.
 */
#pragma once

// A loopback web server for the link and picture tests: pages, pictures and
// icons by path, errors, redirects, endless and trickling bodies, replies
// held until the test releases them, and how many requests it holds open at
// once. Listens on 127.0.0.1 only; one request per connection.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace tf::testing {

class PageServer {
public:
    enum class Body {
        whole,
        // Bytes of `body` repeated until the client goes away.
        endless,
        // One byte every 20 ms, never ending.
        trickle,
    };
    struct Reply {
        // A constructor, so that `{404, "..."}` needs nothing more.
        Reply(int status = 200, QByteArray body = {}, std::map<QByteArray, QByteArray> headers = {},
              Body kind = Body::whole, bool hold = false)
            : status(status), body(std::move(body)), headers(std::move(headers)), kind(kind), hold(hold)
        {
        }
        int status = 200;
        QByteArray body;
        std::map<QByteArray, QByteArray> headers;
        Body kind = Body::whole;
        // Kept until release() answers it.
        bool hold = false;
    };
    struct Request {
        QByteArray method;
        QString path;
        std::map<QByteArray, QByteArray> headers; // names in lower case
    };

    PageServer()
    {
        // Port 0 lets the system pick a free port, so servers of parallel tests don't collide;
        // url() reads the number back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { accept(); });
    }

    QUrl url(const QString& path = QString()) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()) + path);
    }
    QString address(const QString& path) const { return url(path).toString(); }

    // A second call for the same path replaces the reply. The key must have no query, since
    // requests are matched by path alone.
    void serve(const QString& path, Reply reply) { routes_[path] = std::move(reply); }
    void page(const QString& path, const QByteArray& html) { serve(path, Reply{200, html}); }
    void redirect(const QString& from, const QString& to, int status = 302)
    {
        serve(from, Reply{status, QByteArray(), {{"Location", to.toUtf8()}}});
    }

    std::vector<Request> requests;
    // Counts every request logged for the path, including held ones and those answered with 404.
    int count(const QString& path) const
    {
        return int(std::count_if(requests.begin(), requests.end(), [&](const Request& r) { return r.path == path; }));
    }
    // Requests received and not yet answered, now and at most so far.
    int open() const { return int(held_.size()); }
    // Only held replies count here, and the peak never falls: three held together leave it at 3
    // after their release. A held request whose client has left still counts until released.
    int mostOpen() const { return mostOpen_; }
    // Paths of the held requests, oldest first.
    std::vector<QString> heldPaths() const
    {
        std::vector<QString> paths;
        for (const Held& h : held_)
            paths.push_back(h.path);
        return paths;
    }
    // Answers the oldest held request (of `path` when given); false when none.
    bool release(const QString& path = QString())
    {
        const auto it = std::find_if(held_.begin(), held_.end(),
                                     [&](const Held& h) { return path.isEmpty() || h.path == path; });
        if (it == held_.end())
            return false;
        // Copied out first, because erasing ends the iterator.
        Held h = *it;
        held_.erase(it);
        // The pointer is null once the client has gone and its socket is deleted; the request
        // still leaves the queue and the result is true.
        if (h.socket)
            respond(h.socket, h.reply);
        return true;
    }

private:
    struct Held {
        QPointer<QTcpSocket> socket;
        QString path;
        Reply reply;
    };

    void accept()
    {
        // One signal may stand for several waiting connections, so all are taken.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // A request head may arrive in pieces, so the buffer outlives each readyRead call.
            auto buffer = std::make_shared<QByteArray>();
            auto seen = std::make_shared<bool>(false);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, seen] {
                // Later bytes, such as a request body, are left unread once the head has been
                // handled.
                if (*seen)
                    return;
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                Request request = parse(buffer->left(end));
                *seen = true;
                requests.push_back(request);
                const auto route = routes_.find(request.path);
                // The reply is a copy, so a later serve() doesn't change what a held request will
                // get.
                Reply reply = route == routes_.end() ? Reply{404, "no such page"} : route->second;
                if (reply.hold) {
                    held_.push_back(Held{socket, request.path, reply});
                    mostOpen_ = std::max(mostOpen_, open());
                    return;
                }
                respond(socket, reply);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // Takes "GET /a?x=1 HTTP/1.1" apart into method "GET" and path "/a". Splitting at the line
    // feed leaves a carriage return, which trimming removes. A header sent twice keeps its last
    // value.
    static Request parse(const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        Request request;
        const QList<QByteArray> first = lines[0].trimmed().split(' ');
        request.method = first.value(0);
        request.path = QUrl(QString::fromLatin1(first.value(1))).path();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        return request;
    }

    // Content-Length and Connection are written here, so a route that sets them too would send
    // them twice.
    static void respond(QTcpSocket* socket, const Reply& reply)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Page\r\n";
        for (const auto& [name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        if (reply.kind == Body::whole) {
            socket->write(head + "Content-Length: " + QByteArray::number(reply.body.size())
                          + "\r\nConnection: close\r\n\r\n" + reply.body);
            // Closes only after the queued bytes have been written.
            socket->disconnectFromHost();
            return;
        }
        // Without a length the body lasts until the connection closes, so the client can't tell
        // how much is to come.
        socket->write(head + "Connection: close\r\n\r\n");
        if (reply.kind == Body::endless) {
            // Repeats the body to about 64 KiB: 3 bytes go 21845 times, giving 65535. A longer
            // body is sent whole as one chunk; an empty one sends nothing after the head.
            const QByteArray chunk = reply.body.repeated(std::max<qsizetype>(1, 65536 / std::max<qsizetype>(1, reply.body.size())));
            // Refills as the socket drains, but not while four chunks are queued, or a slow client
            // would let the buffer grow without end.
            const auto more = [socket, chunk] {
                if (socket->bytesToWrite() < 4 * chunk.size())
                    socket->write(chunk);
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            return;
        }
        // As the socket's child, the timer ends with it. The reply's own body is not used here.
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
        timer->start(20);
    }

    QTcpServer server_;
    std::map<QString, Reply> routes_;
    // In order of arrival, which is what makes release() answer the oldest first.
    std::deque<Held> held_;
    int mostOpen_ = 0;
};

} // namespace tf::testing
