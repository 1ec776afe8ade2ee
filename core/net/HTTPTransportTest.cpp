/*
 * Checks what HTTPTransport puts on the wire and what it makes of the replies. The fixture's
 * scripted server collects the requests it gets and answers with what its `script` returns, while
 * blockOn turns the transport's asynchronous request into a value or a thrown error. Tests of
 * outgoing requests look into server.requests after the call; tests of replies set server.script
 * before it. A reply cut off in mid-body and a port without a listener are made with plain TCP
 * servers instead.
 */
#include "core/net/HTTPTransport.h"

#include "core/net/ApiError.h"
#include "core/net/JSONReading.h"
#include "core/net/NetworkError.h"
#include "core/net/ServerSecurity.h"
#include "platform/async/Blocking.h"
#include "testing/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <optional>
#include <vector>

namespace tf {
namespace {

class HTTPTransportTest : public ::testing::Test {
protected:
    JSONValue call(const QString& method, const QString& path, const JSONValue& body)
    {
        // The transport lives for one call only, so nothing it holds carries over to the next. The
        // server does live on through a test, which is why loops look at requests.back().
        HTTPTransport transport(server.url(), "secret-token");
        return blockOn(transport.request(method, path, body));
    }

    ScriptedHttpServer server;
};

TEST_F(HTTPTransportTest, getSendsTheBodyAsQueryItemsAndNoBody)
{
    // Each member becomes one query item. An array is joined with commas and keeps only its
    // strings: ["a", 1, "b"] arrives as "a,b", without the 1.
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
    // Full decoding is asked for because the default form of QUrlQuery leaves some characters,
    // such as the percent sign, in their encoded form.
    EXPECT_EQ(query.queryItemValue("odd", QUrl::FullyDecoded), "x&y=z#w+v %") << "a value never splits into items";
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.headers.count("content-type"), 0u);
    EXPECT_EQ(r.headers.at("authorization"), "Bearer secret-token");
    EXPECT_EQ(r.headers.at("accept"), "application/json");
}

TEST_F(HTTPTransportTest, getWithoutAnObjectBodyHasNoQuery)
{
    // Null, a number and an empty object all give no items. The raw target is searched, so that
    // even a lone '?' at its end fails the test.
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
    // The first body is given as b, a and expected as a, b: the sorted order makes the sent bytes
    // predictable. A null body goes out as the four bytes "null", not as an empty body. The
    // lower-case "get" keeps its spelling and carries its object as JSON, because the method is
    // compared with its case.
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
    // target() is asked directly, so no server is needed. The slash that ends the base and the one
    // that begins the path must not add up to two, and "%2F" must stay encoded: decoded, the one
    // segment "a/b" would turn into two.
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
    // A walk's page is read on a worker thread: the same values, the same
    // nothing for a body that is not JSON.
    JSONValue::Array many;
    // An entry takes at least 39 bytes as text, so 2000 of them make more than 78,000.
    for (int i = 0; i < 2000; ++i)
        many.push_back(JSONValue::object({{"id", QStringLiteral("t-%1").arg(i)}, {"title", "Call the plumber"}}));
    const JSONValue page = JSONValue::object({{"objects", JSONValue(many)}});
    const QByteArray pageText = page.serialize();
    // Guards the big cases below: should the threshold grow past this page, the test stops here
    // instead of quietly reading everything the short way.
    ASSERT_GT(pageText.size(), JSONReading::apartBytes);
    // A success whose body is not JSON gives null, while an error status throws whether or not its
    // body can be read. pageText.chopped(1) lacks only the closing brace, so a large body that
    // breaks at its very end must also come out as null, not as a partial page.
    const std::vector<Case> cases = {
        {200, R"({"ok":true})", JSONValue::object({{"ok", true}}), {}},
        {200, pageText, page, {}},
        {200, pageText.chopped(1), JSONValue(), {}},
        {409, pageText, std::nullopt, page},
        {204, "", JSONValue(), {}},
        {200, "<html>", JSONValue(), {}},
        {404, R"({"error":"gone","message":"It went away"})", std::nullopt,
            JSONValue::object({{"error", "gone"}, {"message", "It went away"}})},
        {503, "<html>busy</html>", std::nullopt, JSONValue()},
        {409, "{}", std::nullopt, JSONValue(JSONValue::Object{})},
    };
    for (const Case& c : cases) {
        // The script holds `c` by reference, which works because it is replaced in each round
        // before the next call is made.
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
    // Two servers that run at once cannot share both host and port, so this one counts as another
    // origin.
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
    // The last request is the one made after the redirect, so this shows that the token is sent
    // again within the origin.
    EXPECT_EQ(server.requests.back().headers.at("authorization"), "Bearer secret-token");

    // Which TfError comes is left open. The check after it counts most: the other server must not
    // have seen a request at all.
    try {
        call("PUT", "/away", JSONValue());
        ADD_FAILURE() << "a redirect to another origin must not succeed";
    } catch (const TfError&) {
    }
    EXPECT_TRUE(elsewhere.requests.empty()) << "the token never went to another origin";
}

// Answers every request with `head` and the start of a body that is cut off
// before the promised length.
class CutOffServer {
public:
    explicit CutOffServer(QByteArray head)
    {
        // Port 0 lets the system pick a free port, which url() reads back from the listening
        // server.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this, head] {
            QTcpSocket* peer = server_.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer, head] {
                peer->readAll();
                // The head promises 100 bytes, but only the 12 bytes of `{"objects":[` follow.
                peer->write(head + "\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"objects\":[");
                // disconnectFromHost() first sends what is still waiting to be written, so the
                // client does get the headers and the start of the body. An abort() could lose
                // them and test a different failure.
                peer->disconnectFromHost();
            });
            QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }

private:
    QTcpServer server_;
};

TEST_F(HTTPTransportTest, aReplyCutOffAfterItsHeadersIsANetworkFailure)
{
    // The status must not decide here: a cut-off 200 is not a null value, and a cut-off 404 is not
    // an ApiError.
    for (const QByteArray& head : {QByteArray("HTTP/1.1 200 OK"), QByteArray("HTTP/1.1 404 Not Found")}) {
        CutOffServer cutOff(head);
        HTTPTransport transport(cutOff.url(), "t");
        EXPECT_THROW(blockOn(transport.request("GET", "/lists", JSONValue())), NetworkError) << head.toStdString();
    }
}

TEST_F(HTTPTransportTest, plainHttpOnlyToLoopbackAndNetworkFailuresAreNetworkErrors)
{
    HTTPTransport remote(QUrl("http://tally.example"), "t");
    EXPECT_THROW(blockOn(remote.request("GET", "/x", JSONValue())), InsecureServerError);

    // Listening and closing again yields a port number that was just free, so the connection finds
    // nobody there.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    HTTPTransport nobody(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), "t");
    EXPECT_THROW(blockOn(nobody.request("GET", "/x", JSONValue())), NetworkError);
}

} // namespace
} // namespace tf
