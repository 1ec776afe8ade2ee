#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>


namespace tf {

// A loopback HTTP/1.1 server for tests: it records each request and answers
// from a script, one reply per connection.
class ScriptedHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query, as sent
        std::map<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QString path() const;
        QUrlQuery query() const;
    };
    struct Reply {
        // A constructor, so that `{404, "..."}` needs no headers.
        Reply(int status = 200, QByteArray body = "{}", std::map<QByteArray, QByteArray> headers = {})
            : status(status), body(std::move(body)), headers(std::move(headers))
        {
        }

        int status;
        QByteArray body;
        std::map<QByteArray, QByteArray> headers;
    };

    ScriptedHttpServer();

    // The server's address, with `path` (e.g. "/base/") after the port.
    QUrl url(const QString& path = QString()) const;

    // Answers every request with the same reply from now on.
    void replyAlways(const Reply& reply);

    std::vector<Request> requests;
    std::function<Reply(const Request&)> script = [](const Request&) { return Reply{}; };
    // Requests it picks wait for releaseHeld, which answers them from the
    // script as it is then, oldest first.
    std::function<bool(const Request&)> hold = [](const Request&) { return false; };
    std::size_t heldCount() const { return held_.size(); }
    void releaseHeld();

private:
    void accept();
    static std::optional<Request> parse(const QByteArray& data);
    static void respond(QTcpSocket* socket, const Reply& reply);

    QTcpServer server_;
    std::vector<std::pair<QPointer<QTcpSocket>, Request>> held_;
};

} // namespace tf
