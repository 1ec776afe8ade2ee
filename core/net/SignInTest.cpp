/*
 * Checks the wire format and the error mapping of EmailAuth, DevAuth and SignInRequest against a
 * local HTTP server with scripted replies. A test sets the reply first, makes the call with
 * blockOn, then inspects the last recorded request or the result. The server belongs to the
 * fixture, so recorded requests do not carry over from one test to the next.
 */
#include "core/net/DevAuth.h"
#include "core/net/EmailAuth.h"
#include "core/net/SignInRequest.h"

#include "core/net/ApiError.h"
#include "core/net/NetworkError.h"
#include "core/net/ServerSecurity.h"
#include "core/net/UserFacingError.h"
#include "platform/async/Blocking.h"
#include "testing/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <functional>
#include <optional>
#include <vector>

namespace tf {
namespace {

class SignInTest : public ::testing::Test {
protected:
    // The base has a path and a trailing slash, so the expected targets show that the path is kept
    // and the slash is not doubled.
    QUrl base() const { return server.url(QStringLiteral("/base/")); }
    // Needs at least one recorded request, since back() on an empty list is undefined.
    const ScriptedHttpServer::Request& last() const { return server.requests.back(); }
    JSONValue lastJson() const { return JSONValue::parse(last().body); }

    ScriptedHttpServer server;
};

TEST_F(SignInTest, requestsGoBelowTheServerAddressWithTheirBodies)
{
    server.replyAlways({200, R"({"token":"t1","user_id":"u1"})"});
    // QString() becomes an optional that holds empty text, which is not the same as std::nullopt.
    // The name is dropped when empty, while the device is dropped only when it is nullopt, as the
    // next call shows.
    blockOn(EmailAuth::verify(base(), "a@example.org", "123456", QString(), QString()));
    EXPECT_EQ(last().method, "POST");
    EXPECT_EQ(last().target, "/base/api/sign_in/verify");
    EXPECT_EQ(last().headers.at("content-type"), "application/json");
    // Sign-in happens before there is a token, so no bearer header may be sent.
    EXPECT_EQ(last().headers.count("authorization"), 0u);
    EXPECT_EQ(lastJson(), JSONValue::object({{"email", "a@example.org"}, {"code", "123456"}, {"device", ""}}))
        << "an empty name is left out, an empty device is sent";

    blockOn(EmailAuth::verify(base(), "a@example.org", "1", QStringLiteral("Ann"), std::nullopt));
    EXPECT_EQ(lastJson(), JSONValue::object({{"email", "a@example.org"}, {"code", "1"}, {"name", "Ann"}}));

    // DevAuth treats the name differently from EmailAuth::verify: empty text is still a given name
    // and goes into the body.
    blockOn(DevAuth::signIn(base(), "d@example.org", QString()));
    EXPECT_EQ(last().target, "/base/api/dev/session");
    EXPECT_EQ(lastJson(), JSONValue::object({{"email", "d@example.org"}, {"name", ""}})) << "a given name is sent even empty";
}

// A wrong type counts as missing instead of being converted: the text "true" leaves sent false,
// and the number 7 gives no code. A 200 whose body is not JSON is no error here either, it just
// yields the defaults.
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
        server.replyAlways({200, c.reply});
        const auto started = blockOn(EmailAuth::start(base(), "a@example.org"));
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
        ScriptedHttpServer::Reply reply;
        std::function<void()> call;
        // The status expected in the ApiError, which can differ from the HTTP status: a 200
        // without a token is reported as 500.
        int status;
    };
    // The lambdas copy this URL, so they do not depend on the fixture when they run.
    const QUrl url = base();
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
    // The dev session case shows that a complete body is not enough: with 201 instead of 200 the
    // call still throws, and the error carries 201.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.replyAlways(c.reply);
        try {
            c.call();
            ADD_FAILURE() << "nothing thrown";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.status(), c.status);
            // Parsing the scripted body again gives the expected value, so the cases need not
            // repeat it.
            EXPECT_EQ(error.body(), JSONValue::parse(c.reply.body)) << "the whole reply is the body";
        }
    }
    server.replyAlways({422, R"({"message":"That code isn't right"})"});
    try {
        blockOn(EmailAuth::start(url, "a@example.org"));
    } catch (const ApiError& error) {
        // The server's own "message" becomes the description of the error.
        EXPECT_EQ(error.errorDescription(), QStringLiteral("That code isn't right"));
    }
}

TEST_F(SignInTest, aDevSessionBodyWithoutBothStringsIsADecodingError)
{
    server.replyAlways({200, R"({"token":"t","user_id":5})"});
    // The same body read by SignedIn::fromReply would give ApiError 500; DevAuth::signIn lets the
    // JSON error through, so callers must handle both types.
    EXPECT_THROW(blockOn(DevAuth::signIn(base(), "a@example.org", std::nullopt)), JSONError);
}

TEST_F(SignInTest, appleSignInGivesTheEmailOrEmptyText)
{
    server.replyAlways({200, R"({"token":"t","user_id":"u"})"});
    const auto signedIn = blockOn(EmailAuth::signInWithApple(base(), "id-token", QStringLiteral("Ann"), QStringLiteral("Laptop")));
    EXPECT_EQ(signedIn.session, (DevAuth::Session {"t", "u"}));
    // The reply has no "email", and this result type reports that as empty text instead of an
    // absent value.
    EXPECT_EQ(signedIn.email, QString());
    EXPECT_EQ(lastJson(), JSONValue::object({{"identity_token", "id-token"}, {"name", "Ann"}, {"device", "Laptop"}}));
}

TEST_F(SignInTest, signOutSendsTheTokenAndIgnoresTheReply)
{
    // Success, a rejected token and a server failure must look the same to the caller, because
    // signing out locally should not depend on the answer.
    for (int status : {204, 401, 500}) {
        server.replyAlways({status, ""});
        EXPECT_NO_THROW(blockOn(EmailAuth::signOut(base(), "secret")));
        EXPECT_EQ(last().method, "DELETE");
        EXPECT_EQ(last().target, "/base/api/session");
        EXPECT_EQ(last().headers.at("authorization"), "Bearer secret");
        EXPECT_TRUE(last().body.isEmpty());
    }
}

TEST_F(SignInTest, networkFailuresAndPlainHttpElsewhere)
{
    QTcpServer closed;
    // Listening on port 0 and closing again yields a port number that was just free, so the
    // connection is refused quickly instead of running into the request timeout.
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
    // Sign-out ignores replies, but not this check: the token must not travel over plain http to
    // another machine.
    EXPECT_THROW(blockOn(EmailAuth::signOut(QUrl("http://sign-in.example.org"), "secret")), InsecureServerError);
}

// Covers a base with a trailing slash, a base with its own path and a bare host. In each case
// exactly one slash joins the two parts, and the slashes inside the path stay unescaped.
TEST(SignInRequestTest, pathsAreAppendedAsOneComponent)
{
    EXPECT_EQ(SignInRequest::address(QUrl("https://h.example/"), "api/sign_in").toString(), "https://h.example/api/sign_in");
    EXPECT_EQ(SignInRequest::address(QUrl("https://h.example/tf"), "api/session").toString(), "https://h.example/tf/api/session");
    EXPECT_EQ(SignInRequest::address(QUrl("https://h.example"), "api/dev/session").toString(), "https://h.example/api/dev/session");
}

} // namespace
} // namespace tf
