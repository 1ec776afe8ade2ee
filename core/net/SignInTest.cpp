#include "core/net/DevAuth.h"
#include "core/net/EmailAuth.h"
#include "core/net/SignInRequest.h"

#include "core/net/ApiError.h"
#include "core/net/NetworkError.h"
#include "core/net/ServerSecurity.h"
#include "core/net/UserFacingError.h"
#include "platform/async/Blocking.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <memory>

namespace tf {
namespace {

// A loopback HTTP server that records requests and answers one scripted
// reply per connection.
class ScriptedServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        std::map<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
        JSONValue json() const { return JSONValue::parse(body); }
    };
    struct Reply {
        int status = 200;
        QByteArray body = "{}";
    };

    ScriptedServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    if (auto request = parse(*buffer)) {
                        requests.push_back(*request);
                        const Reply r = reply;
                        socket->write("HTTP/1.1 " + QByteArray::number(r.status) + " Scripted\r\nContent-Length: "
                            + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body);
                        socket->disconnectFromHost();
                    }
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/base/").arg(server_.serverPort())); }

    std::vector<Request> requests;
    Reply reply;

private:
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
        const auto length = request.headers.count("content-length") ? request.headers["content-length"].toLongLong() : 0;
        if (data.size() < end + 4 + length) {
            return std::nullopt;
        }
        request.body = data.mid(end + 4, length);
        return request;
    }

    QTcpServer server_;
};

class SignInTest : public ::testing::Test {
protected:
    ScriptedServer server;

    const ScriptedServer::Request& last() const { return server.requests.back(); }
};

TEST_F(SignInTest, requestsGoBelowTheServerAddressWithTheirBodies)
{
    server.reply = {200, R"({"token":"t1","user_id":"u1"})"};
    blockOn(EmailAuth::verify(server.url(), "a@example.org", "123456", QString(), QString()));
    EXPECT_EQ(last().method, "POST");
    EXPECT_EQ(last().target, "/base/api/sign_in/verify");
    EXPECT_EQ(last().headers.at("content-type"), "application/json");
    EXPECT_EQ(last().headers.count("authorization"), 0u);
    EXPECT_EQ(last().json(), JSONValue::object({{"email", "a@example.org"}, {"code", "123456"}, {"device", ""}}))
        << "an empty name is left out, an empty device is sent";

    blockOn(EmailAuth::verify(server.url(), "a@example.org", "1", QStringLiteral("Ann"), std::nullopt));
    EXPECT_EQ(last().json(), JSONValue::object({{"email", "a@example.org"}, {"code", "1"}, {"name", "Ann"}}));

    blockOn(DevAuth::signIn(server.url(), "d@example.org", QString()));
    EXPECT_EQ(last().target, "/base/api/dev/session");
    EXPECT_EQ(last().json(), JSONValue::object({{"email", "d@example.org"}, {"name", ""}})) << "a given name is sent even empty";
}

TEST_F(SignInTest, startReadsOnlyValuesOfTheRightType)
{
    struct Case {
        QByteArray reply;
        bool sent;
        std::optional<QString> code;
        std::optional<QString> message;
    };
    const std::vector<Case> cases {
        {"{}", false, std::nullopt, std::nullopt},
        {R"({"sent":"true","dev_code":7})", false, std::nullopt, std::nullopt},
        {R"({"sent":true,"dev_code":"424242","message":"Check your mail."})", true, "424242", "Check your mail."},
        {"not json", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        server.reply = {200, c.reply};
        const auto started = blockOn(EmailAuth::start(server.url(), "a@example.org"));
        EXPECT_EQ(started.sent, c.sent) << c.reply.toStdString();
        EXPECT_EQ(started.devCode, c.code);
        EXPECT_EQ(started.message, c.message);
    }
    EXPECT_EQ(last().target, "/base/api/sign_in");
}

TEST_F(SignInTest, failuresBecomeApiErrors)
{
    struct Case {
        const char* name;
        ScriptedServer::Reply reply;
        std::function<void()> call;
        int status;
    };
    const QUrl url = server.url();
    const std::vector<Case> cases {
        {"verify without token", {200, R"({"user_id":"u1"})"},
            [url] { blockOn(EmailAuth::verify(url, "a@example.org", "1", std::nullopt, std::nullopt)); }, 500},
        {"apple without user id", {200, R"({"token":"t"})"},
            [url] { blockOn(EmailAuth::signInWithApple(url, "id-token", std::nullopt, std::nullopt)); }, 500},
        {"dev session with 201", {201, R"({"token":"t","user_id":"u"})"},
            [url] { blockOn(DevAuth::signIn(url, "a@example.org", std::nullopt)); }, 201},
        {"422 with message", {422, R"({"message":"That code isn't right"})"},
            [url] { blockOn(EmailAuth::start(url, "a@example.org")); }, 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply = c.reply;
        try {
            c.call();
            ADD_FAILURE() << "nothing thrown";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.status(), c.status);
            EXPECT_EQ(error.body(), JSONValue::parse(c.reply.body)) << "the whole reply is the body";
        }
    }
    server.reply = {422, R"({"message":"That code isn't right"})"};
    try {
        blockOn(EmailAuth::start(url, "a@example.org"));
    } catch (const ApiError& error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("That code isn't right"));
    }
}

TEST_F(SignInTest, aDevSessionBodyWithoutBothStringsIsADecodingError)
{
    server.reply = {200, R"({"token":"t","user_id":5})"};
    EXPECT_THROW(blockOn(DevAuth::signIn(server.url(), "a@example.org", std::nullopt)), JSONError);
}

TEST_F(SignInTest, appleSignInGivesTheEmailOrEmptyText)
{
    server.reply = {200, R"({"token":"t","user_id":"u"})"};
    const auto signedIn = blockOn(EmailAuth::signInWithApple(server.url(), "id-token", QStringLiteral("Ann"), QStringLiteral("Laptop")));
    EXPECT_EQ(signedIn.session, (DevAuth::Session {"t", "u"}));
    EXPECT_EQ(signedIn.email, QString());
    EXPECT_EQ(last().json(), JSONValue::object({{"identity_token", "id-token"}, {"name", "Ann"}, {"device", "Laptop"}}));
}

TEST_F(SignInTest, signOutSendsTheTokenAndIgnoresTheReply)
{
    for (int status : {204, 401, 500}) {
        server.reply = {status, ""};
        EXPECT_NO_THROW(blockOn(EmailAuth::signOut(server.url(), "secret")));
        EXPECT_EQ(last().method, "DELETE");
        EXPECT_EQ(last().target, "/base/api/session");
        EXPECT_EQ(last().headers.at("authorization"), "Bearer secret");
        EXPECT_TRUE(last().body.isEmpty());
    }
}

TEST_F(SignInTest, networkFailuresAndPlainHttpElsewhere)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl nobody(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    try {
        blockOn(EmailAuth::start(nobody, "a@example.org"));
        ADD_FAILURE() << "nothing thrown";
    } catch (const NetworkError& error) {
        EXPECT_EQ(UserFacingError::words(error), QStringLiteral("Needs a connection to the server."));
    }
    EXPECT_THROW(blockOn(EmailAuth::start(QUrl("http://sign-in.example.org"), "a@example.org")), InsecureServerError);
    EXPECT_THROW(blockOn(EmailAuth::signOut(QUrl("http://sign-in.example.org"), "secret")), InsecureServerError);
}

TEST(SignInRequestTest, pathsAreAppendedAsOneComponent)
{
    EXPECT_EQ(SignInRequest::address(QUrl("https://h.example/"), "api/sign_in").toString(), "https://h.example/api/sign_in");
    EXPECT_EQ(SignInRequest::address(QUrl("https://h.example/tf"), "api/session").toString(), "https://h.example/tf/api/session");
    EXPECT_EQ(SignInRequest::address(QUrl("https://h.example"), "api/dev/session").toString(), "https://h.example/api/dev/session");
}

} // namespace
} // namespace tf
