#include "core/net/HTTPTransport.h"

#include "core/net/ApiError.h"
#include "core/net/NetworkError.h"
#include "core/net/ServerSecurity.h"
#include "platform/async/Blocking.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <map>
#include <memory>

namespace tf {
namespace {

// A loopback HTTP/1.1 server that records each request and answers from a
// script, one reply per connection.
class ScriptedHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query, as sent
        std::map<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QString path() const { return QUrl(QString::fromLatin1(target)).path(QUrl::FullyEncoded); }
        QUrlQuery query() const { return QUrlQuery(QUrl(QString::fromLatin1(target))); }
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        std::map<QByteArray, QByteArray> headers;
    };

    ScriptedHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { accept(); });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }

    std::vector<Request> requests;
    std::function<Reply(const Request&)> script = [](const Request&) { return Reply{200, "{}", {}}; };

private:
    void accept()
    {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                if (auto request = parse(*buffer)) {
                    requests.push_back(*request);
                    respond(socket, script(*request));
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    static std::optional<Request> parse(const QByteArray& data)
    {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0) {
            return std::nullopt;
        }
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
        if (data.size() < end + 4 + length) {
            return std::nullopt;
        }
        request.body = data.mid(end + 4, length);
        return request;
    }

    static void respond(QTcpSocket* socket, const Reply& reply)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        for (const auto& [name, value] : reply.headers) {
            out += name + ": " + value + "\r\n";
        }
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
};

class HTTPTransportTest : public ::testing::Test {
protected:
    JSONValue call(const QString& method, const QString& path, const JSONValue& body)
    {
        HTTPTransport transport(server.url(), "secret-token", &network);
        return blockOn(transport.request(method, path, body));
    }

    ScriptedHttpServer server;
    QNetworkAccessManager network;
};

TEST_F(HTTPTransportTest, getSendsTheBodyAsQueryItemsAndNoBody)
{
    call("GET", "/tasks",
        JSONValue::object({{"since", 12}, {"ids", JSONValue::array({"a", 1, "b"})}, {"all", true},
            {"odd", "x&y=z#w+v %"}}));
    ASSERT_EQ(server.requests.size(), 1u);
    const auto& r = server.requests[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path(), "/api/v1/tasks");
    const QUrlQuery query = r.query();
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 4);
    EXPECT_EQ(query.queryItemValue("since"), "12");
    EXPECT_EQ(query.queryItemValue("ids"), "a,b");
    EXPECT_EQ(query.queryItemValue("all"), "true");
    EXPECT_EQ(query.queryItemValue("odd", QUrl::FullyDecoded), "x&y=z#w+v %") << "a value never splits into items";
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.headers.count("content-type"), 0u);
    EXPECT_EQ(r.headers.at("authorization"), "Bearer secret-token");
    EXPECT_EQ(r.headers.at("accept"), "application/json");
}

TEST_F(HTTPTransportTest, getWithoutAnObjectBodyHasNoQuery)
{
    for (const JSONValue& body : {JSONValue(), JSONValue(5), JSONValue(JSONValue::Object{})}) {
        call("GET", "/lists", body);
        EXPECT_FALSE(server.requests.back().target.contains('?')) << body.description().toStdString();
    }
}

TEST_F(HTTPTransportTest, otherMethodsSendSortedJSONAndLowerCaseGetIsNotAGet)
{
    struct Case {
        QString method;
        JSONValue body;
        QByteArray sent;
    };
    const std::vector<Case> cases = {
        {"PUT", JSONValue::object({{"b", 1}, {"a", "x"}}), R"({"a":"x","b":1})"},
        {"DELETE", JSONValue::object({{"revision", 3}}), R"({"revision":3})"},
        {"POST", JSONValue(), "null"},
        {"get", JSONValue::object({{"q", 1}}), R"({"q":1})"},
    };
    for (const Case& c : cases) {
        call(c.method, "/tasks/t1", c.body);
        const auto& r = server.requests.back();
        EXPECT_EQ(r.method, c.method.toLatin1());
        EXPECT_EQ(r.target, "/api/v1/tasks/t1") << "no query for " << c.method.toStdString();
        EXPECT_EQ(r.body, c.sent);
        EXPECT_EQ(r.headers.at("content-type"), "application/json");
    }
}

TEST_F(HTTPTransportTest, basePathOfTheServerAddressComesFirst)
{
    HTTPTransport transport(QUrl("https://tally.example/base/"), "t");
    EXPECT_EQ(transport.target("PUT", "/tasks/a%2Fb", JSONValue()).toString(QUrl::FullyEncoded),
        "https://tally.example/base/api/v1/tasks/a%2Fb");
}

TEST_F(HTTPTransportTest, repliesBecomeValuesOrApiErrors)
{
    struct Case {
        int status;
        QByteArray body;
        std::optional<JSONValue> value; // nullopt: an ApiError with `errorBody`
        JSONValue errorBody;
    };
    const std::vector<Case> cases = {
        {200, R"({"ok":true})", JSONValue::object({{"ok", true}}), {}},
        {204, "", JSONValue(), {}},
        {200, "<html>", JSONValue(), {}},
        {404, R"({"error":"gone","message":"It went away"})", std::nullopt,
            JSONValue::object({{"error", "gone"}, {"message", "It went away"}})},
        {503, "<html>busy</html>", std::nullopt, JSONValue()},
        {409, "{}", std::nullopt, JSONValue(JSONValue::Object{})},
    };
    for (const Case& c : cases) {
        server.script = [&](const ScriptedHttpServer::Request&) {
            return ScriptedHttpServer::Reply{c.status, c.body, {}};
        };
        if (c.value) {
            EXPECT_EQ(call("GET", "/x", JSONValue()), *c.value) << c.status;
            continue;
        }
        try {
            call("GET", "/x", JSONValue());
            ADD_FAILURE() << "no ApiError for " << c.status;
        } catch (const ApiError& e) {
            EXPECT_EQ(e.status(), c.status);
            EXPECT_EQ(e.body(), c.errorBody) << c.status;
        }
    }
}

TEST_F(HTTPTransportTest, redirectsAreFollowedOnlyWithinTheSameOrigin)
{
    ScriptedHttpServer elsewhere;
    server.script = [&](const ScriptedHttpServer::Request& r) {
        if (r.path() == "/api/v1/moved") {
            return ScriptedHttpServer::Reply{307, "", {{"Location", "/api/v1/here"}}};
        }
        if (r.path() == "/api/v1/away") {
            return ScriptedHttpServer::Reply{
                307, "", {{"Location", elsewhere.url().toString().toLatin1() + "/api/v1/here"}}};
        }
        return ScriptedHttpServer::Reply{200, R"({"at":"here"})", {}};
    };
    EXPECT_EQ(call("PUT", "/moved", JSONValue()), JSONValue::object({{"at", "here"}}));
    EXPECT_EQ(server.requests.back().headers.at("authorization"), "Bearer secret-token");

    try {
        call("PUT", "/away", JSONValue());
        ADD_FAILURE() << "a redirect to another origin must not succeed";
    } catch (const TfError&) {
    }
    EXPECT_TRUE(elsewhere.requests.empty()) << "the token never went to another origin";
}

TEST_F(HTTPTransportTest, plainHttpOnlyToLoopbackAndNetworkFailuresAreNetworkErrors)
{
    HTTPTransport remote(QUrl("http://tally.example"), "t", &network);
    EXPECT_THROW(blockOn(remote.request("GET", "/x", JSONValue())), InsecureServerError);

    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    HTTPTransport nobody(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), "t", &network);
    EXPECT_THROW(blockOn(nobody.request("GET", "/x", JSONValue())), NetworkError);
}

} // namespace
} // namespace tf
