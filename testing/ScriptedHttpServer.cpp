/*
 * Serves scripted replies from the event loop of the thread that made the server. Each connection
 * gathers bytes until a whole request parses; the request is recorded, then either answered from
 * the script or parked with its socket until the held ones are released. Answering closes the
 * connection.
 */
#include "testing/ScriptedHttpServer.h"

#include <QTcpSocket>

#include <memory>

namespace tf {

QString ScriptedHttpServer::Request::path() const
{
    // Percent escapes stay as sent: "/a%20b?x=1" gives "/a%20b".
    return QUrl(QString::fromLatin1(target)).path(QUrl::FullyEncoded);
}

QUrlQuery ScriptedHttpServer::Request::query() const
{
    return QUrlQuery(QUrl(QString::fromLatin1(target)));
}

ScriptedHttpServer::ScriptedHttpServer()
{
    // Port 0 lets the system pick a free port, which url() then reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] { accept(); });
}

QUrl ScriptedHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()) + path);
}

void ScriptedHttpServer::replyAlways(const Reply& reply)
{
    script = [reply](const Request&) { return reply; };
}

void ScriptedHttpServer::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // A request may arrive in several reads, so the buffer is shared with the handler and
        // lives as long as that connection.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (auto request = parse(*buffer)) {
                requests.push_back(*request);
                if (hold(*request)) {
                    held_.emplace_back(socket, *request);
                } else {
                    respond(socket, script(*request));
                }
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ScriptedHttpServer::releaseHeld()
{
    // The list is taken over first, so the loop walks a local copy while the member is already
    // empty.
    auto waiting = std::move(held_);
    held_.clear();
    for (const auto& [socket, request] : waiting) {
        // The pointer turns null once the socket is deleted after a disconnect, so a client that
        // gave up is skipped.
        if (socket) {
            respond(socket, script(request));
        }
    }
}

std::optional<ScriptedHttpServer::Request> ScriptedHttpServer::parse(const QByteArray& data)
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) {
        return std::nullopt;
    }
    // Splitting at the line feed leaves a carriage return on each line, which the trimming below
    // removes.
    const QList<QByteArray> lines = data.left(end).split('\n');
    Request request;
    const QList<QByteArray> first = lines[0].trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const qsizetype length = request.headers.count("content-length") ? request.headers["content-length"].toLongLong() : 0;
    // With the blank line found at 40 and a content length of 10, the request is whole at 54
    // bytes; until then the caller waits for more.
    if (data.size() < end + 4 + length) {
        return std::nullopt;
    }
    request.body = data.mid(end + 4, length);
    return request;
}

void ScriptedHttpServer::respond(QTcpSocket* socket, const Reply& reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    for (const auto& [name, value] : reply.headers) {
        out += name + ": " + value + "\r\n";
    }
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    socket->write(out);
    // Closes only after the pending bytes are written.
    socket->disconnectFromHost();
}

} // namespace tf
