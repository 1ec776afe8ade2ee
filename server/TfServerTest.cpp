/*
 * Drives a running server end to end, over HTTP and over its websocket, and checks the replies a
 * client would see. Each test builds a Harness, gets a token through a mailed code or a
 * development route, then passes that token in requests or in a TestSocket URL. Tests about expiry
 * hand the Harness a FakeClock, so time moves by exact steps. The socket tests share a fixture
 * with two signed-in accounts, and a topic must be joined before its events are accepted. Replies
 * are often compared as whole objects, so an added member fails a test as surely as a missing one.
 */
#include "server/TfServer.h"

#include "platform/sql/Database.h"
#include "server/socket/SocketHub.h"
#include "testing/server/ServerHarness.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using testing::Harness;
using testing::HttpResult;
using testing::TestSocket;

// Fixing the parameter type lets nested braces convert to members, so a body can be written inline
// at the call.
JSONValue obj(std::initializer_list<std::pair<const QString, JSONValue>> members)
{
    return JSONValue::object(members);
}

using testing::at;

// A token that is not a string gives an empty array, so a failed sign-in shows up as a failed
// expectation later and not as a read of an empty optional.
QByteArray tokenOf(const JSONValue& signedIn)
{
    return at(signedIn, "token").stringValue().value_or(QString()).toUtf8();
}

QString userOf(const JSONValue& signedIn)
{
    return at(signedIn, "user_id").stringValue().value_or(QString());
}

TEST(TfServerSignIn, MailedCodeSignsInOnceAndMakesTheAccount)
{
    Harness h;
    // The address is sent in mixed case here and in lower case when verifying, so the test passes
    // only if both forms lead to the same pending code.
    const HttpResult sent = h.post(QStringLiteral("/api/sign_in"), obj({{"email", "Ada.Lovelace@Example.org"}}));
    ASSERT_EQ(sent.status, 200);
    EXPECT_EQ(sent.body, obj({{"sent", true}})); // no dev_code without --dev

    const QString mail = h.lastMail();
    EXPECT_TRUE(mail.startsWith(QStringLiteral("To: ada.lovelace@example.org\n")));
    // Takes what follows the first "code is " and keeps six characters: "code is 482913, ..."
    // gives 482913. If the phrase is missing the result is empty, and the size assertion below
    // stops the test before a useless code is sent.
    const QString code = mail.section(QStringLiteral("code is "), 1).left(6);
    ASSERT_EQ(code.size(), 6);

    const JSONValue verifyBody = obj({{"email", "ada.lovelace@example.org"}, {"code", code}, {"device", "Laptop"}});
    const HttpResult signedIn = h.post(QStringLiteral("/api/sign_in/verify"), verifyBody);
    ASSERT_EQ(signedIn.status, 200);
    EXPECT_EQ(at(signedIn.body, "new_account"), JSONValue(true));
    EXPECT_EQ(at(signedIn.body, "name"), JSONValue("Ada Lovelace")) << "named as the client would suggest";
    EXPECT_EQ(tokenOf(signedIn.body).size(), 43);

    const HttpResult user = h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, tokenOf(signedIn.body));
    ASSERT_EQ(user.status, 200);
    const JSONValue object = at(user.body, "object");
    EXPECT_EQ(at(object, "id"), JSONValue(userOf(signedIn.body)));
    EXPECT_EQ(at(object, "type"), JSONValue("user"));
    // A new account starts at revision 1, so nothing in sign-up may change the user object a
    // second time.
    EXPECT_EQ(at(object, "revision"), JSONValue(1));

    // Single use.
    const HttpResult again = h.post(QStringLiteral("/api/sign_in/verify"), verifyBody);
    // The very same body is sent again. A used code answers code_expired, not wrong_code, so a
    // client sees no difference between a spent code and one that ran out.
    EXPECT_EQ(again.status, 401);
    EXPECT_EQ(at(again.body, "error"), JSONValue("code_expired"));

    // A second sign-in finds the same account.
    const JSONValue second = h.signInByMail(QStringLiteral("ada.lovelace@example.org"));
    EXPECT_EQ(userOf(second), userOf(signedIn.body));
    EXPECT_EQ(at(second, "new_account"), JSONValue(false));
}

TEST(TfServerSignIn, WrongCodesCountAndKillTheCodeAfterFive)
{
    Harness h;
    const QString email = QStringLiteral("bob@example.org");
    h.post(QStringLiteral("/api/sign_in"), obj({{"email", email}}));
    const QString code = h.lastMail().section(QStringLiteral("code is "), 1).left(6);
    // The wrong guess must differ from the real code, which could by chance be 000000; in that
    // case 111111 is used.
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    // All five wrong tries, the fifth included, answer wrong_code. The limit becomes visible only
    // on the sixth try, where even the right code is refused as expired.
    for (int i = 0; i < 5; ++i) {
        const HttpResult r = h.post(QStringLiteral("/api/sign_in/verify"), obj({{"email", email}, {"code", wrong}}));
        EXPECT_EQ(r.status, 401);
        EXPECT_EQ(at(r.body, "error"), JSONValue("wrong_code"));
    }
    const HttpResult r = h.post(QStringLiteral("/api/sign_in/verify"), obj({{"email", email}, {"code", code}}));
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(at(r.body, "error"), JSONValue("code_expired"));
}

TEST(TfServerSignIn, CodesExpireAndAreRateLimitedPerAddress)
{
    FakeClock clock;
    // The clock is declared before the harness that gets its address, so it is destroyed after it.
    Harness h({}, &clock);
    const QString email = QStringLiteral("carol@example.org");
    h.post(QStringLiteral("/api/sign_in"), obj({{"email", email}}));
    const QString code = h.lastMail().section(QStringLiteral("code is "), 1).left(6);
    // Exactly fifteen minutes is already too late: the end of the code's life is exclusive.
    clock.advance(std::chrono::minutes(15));
    HttpResult r = h.post(QStringLiteral("/api/sign_in/verify"), obj({{"email", email}, {"code", code}}));
    EXPECT_EQ(at(r.body, "error"), JSONValue("code_expired"));

    // Starts at 1 because the request at the top of the test counts too: one plus four makes five
    // allowed, and the sixth gets 429. That first request is fifteen minutes old by now, so the
    // window must be longer than that.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(h.post(QStringLiteral("/api/sign_in"), obj({{"email", email}})).status, 200);
    r = h.post(QStringLiteral("/api/sign_in"), obj({{"email", email}}));
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(at(r.body, "error"), JSONValue("rate_limited"));
    // A missing or non-integer retry_after becomes 0 and fails here.
    EXPECT_GT(at(r.body, "retry_after").intValue().value_or(0), 0);
    // An hour after the last accepted request, all five have left the window.
    clock.advance(std::chrono::hours(1));
    EXPECT_EQ(h.post(QStringLiteral("/api/sign_in"), obj({{"email", email}})).status, 200);
}

TEST(TfServerSignIn, DevelopmentConveniencesOnlyWithDev)
{
    struct Case {
        bool dev;
        bool guests;
    };
    // The two switches are varied separately to show which one governs what: try_without_account
    // and the guest route follow guests, while apple_web, dev_code and the development session
    // follow dev.
    for (const Case& c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(c.dev);
        // A new server for each case keeps accounts from carrying over, which the new_account
        // checks below depend on.
        Harness h([&](ServerOptions& o) {
            o.dev = c.dev;
            o.guests = c.guests;
        });
        const HttpResult options = h.request(QStringLiteral("GET"), QStringLiteral("/api/sign_in/options"));
        EXPECT_EQ(options.status, 200);
        EXPECT_EQ(options.body, obj({{"try_without_account", c.guests}, {"apple_web", c.dev}}));

        const HttpResult sent = h.post(QStringLiteral("/api/sign_in"), obj({{"email", "dee@example.org"}}));
        EXPECT_EQ(at(sent.body, "dev_code").isNull(), !c.dev);

        const HttpResult dev = h.post(QStringLiteral("/api/dev/session"), obj({{"email", "dee@example.org"}, {"name", "Dee"}}));
        if (c.dev) {
            EXPECT_EQ(dev.status, 200);
            EXPECT_EQ(dev.body.objectValue()->size(), 2u); // exactly token and user_id
            EXPECT_EQ(h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, tokenOf(dev.body)).status, 200);
        } else {
            EXPECT_EQ(dev.status, 404);
            // Compared byte for byte: without dev, the route must look just like one that does not
            // exist.
            EXPECT_EQ(dev.raw, QByteArray(R"({"error":"no_route"})"));
        }

        const HttpResult apple = h.post(QStringLiteral("/api/sign_in/apple"),
            obj({{"identity_token", "dev:dee@example.org"}, {"device", "Mac"}}));
        // A token without the "dev:" prefix is refused in each case, so turning dev on does not
        // make this route accept other tokens.
        const HttpResult realApple = h.post(QStringLiteral("/api/sign_in/apple"), obj({{"identity_token", "eyJhbGciOi"}}));
        EXPECT_EQ(realApple.status, 400);
        EXPECT_EQ(realApple.body, obj({{"error", "apple_unavailable"},
                                      {"message", "Sign in with Apple isn't available on this server"}}));
        if (c.dev) {
            EXPECT_EQ(apple.status, 200);
            EXPECT_EQ(at(apple.body, "email"), JSONValue("dee@example.org"));
            // The development session above already made an account for this address. Signing in
            // by the other route must find it, hence the same user id and new_account false.
            EXPECT_EQ(userOf(apple.body), userOf(dev.body));
            EXPECT_EQ(at(apple.body, "new_account"), JSONValue(false));
        } else {
            // Without dev the "dev:" prefix has no meaning, and the token gets the same refusal as
            // any other.
            EXPECT_EQ(apple.body, realApple.body);
        }

        const HttpResult guest = h.post(QStringLiteral("/api/try"), JSONValue::Object{});
        if (c.guests) {
            EXPECT_EQ(guest.status, 200);
            EXPECT_TRUE(at(guest.body, "email").stringValue()->endsWith(QStringLiteral("@guest.invalid")));
            EXPECT_EQ(at(guest.body, "new_account"), JSONValue(true));
        } else {
            EXPECT_EQ(guest.status, 403);
            EXPECT_EQ(at(guest.body, "error"), JSONValue("guests_off"));
        }
    }
}

TEST(TfServerSignIn, TokensUnusedForNinetyDaysStopWorking)
{
    FakeClock clock;
    Harness h({}, &clock);
    const QByteArray token = tokenOf(h.signInByMail(QStringLiteral("gus@example.org")));
    // Asking for the status is itself a use of the token, so each successful call also renews it.
    const auto status = [&] { return h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, token).status; };
    // Each use starts the 90 days again.
    for (int i = 0; i < 3; ++i) {
        // Exactly ninety days is still accepted. The three rounds span 270 days in all, which
        // works only because each use restarts the count.
        clock.advance(std::chrono::hours(24 * 90));
        EXPECT_EQ(status(), 200) << i;
    }
    // One millisecond past the limit is enough to lose the token.
    clock.advance(std::chrono::hours(24 * 90) + std::chrono::milliseconds(1));
    EXPECT_EQ(status(), 401);
    // Guards against a refused request being recorded as a use, which would bring the token back
    // to life on the next try.
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(status(), 401); // it stays revoked
}

TEST(TfServerSignIn, SignOutRevokesTheTokenAndClosesItsSockets)
{
    Harness h;
    const JSONValue signedIn = h.signInByMail(QStringLiteral("erin@example.org"));
    const QByteArray token = tokenOf(signedIn);
    TestSocket socket(TestSocket::url(h.base(), token));
    // The socket has to be joined first, so that the close seen below ends a working connection.
    ASSERT_EQ(at(socket.join(QStringLiteral("user:") + userOf(signedIn)), "status"), JSONValue("ok"));

    EXPECT_EQ(h.request(QStringLiteral("DELETE"), QStringLiteral("/api/session"), {}, token).status, 200);
    // The close reaches the client on its own, separately from the DELETE reply, so the test has
    // to wait for it. Code 1008 is the websocket status for a policy violation.
    testing::spinUntil([&] { return socket.closed; });
    EXPECT_EQ(socket.closeCode, 1008);
    const HttpResult after = h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, token);
    EXPECT_EQ(after.status, 401);
    EXPECT_EQ(at(after.body, "error"), JSONValue("unauthorized"));
    // Signing out twice is still fine.
    EXPECT_EQ(h.request(QStringLiteral("DELETE"), QStringLiteral("/api/session"), {}, token).status, 200);
}

TEST(TfServerHttp, RefusesBadRequestsWithTheErrorBody)
{
    Harness h;
    const QByteArray token = tokenOf(h.signInByMail(QStringLiteral("fay@example.org")));
    struct Case {
        const char* method;
        const char* path;
        QByteArray body;
        QByteArray token;
        int status;
        const char* error;
    };
    // Seventy arrays inside one another, and the object around them makes 71 levels. The text is
    // valid JSON, so it is the depth that is refused, with 413 and not with the 400 of a syntax
    // error.
    const QByteArray deep = QByteArray(70, '[') + QByteArray(70, ']');
    // A known path with an extra segment or an unsupported method counts as no route, so PATCH
    // gives 404 and not 405. Valid JSON that is not an object is still bad_json, whereas an object
    // with an email of the wrong type is invalid_email.
    const Case cases[] = {
        {"GET", "/api/v1/nothing", {}, token, 404, "no_route"},
        {"GET", "/api/v1/user/extra", {}, token, 404, "no_route"},
        {"PATCH", "/api/v1/user", {}, token, 404, "no_route"},
        {"GET", "/elsewhere", {}, {}, 404, "no_route"},
        {"GET", "/api/v1/user", {}, {}, 401, "unauthorized"},
        {"GET", "/api/v1/user", {}, "not-a-token", 401, "unauthorized"},
        {"POST", "/api/sign_in", "{\"email\":", {}, 400, "bad_json"},
        {"POST", "/api/sign_in", "[1,2]", {}, 400, "bad_json"},
        {"POST", "/api/sign_in", "{\"a\":" + deep + "}", {}, 413, "too_large"},
        {"POST", "/api/sign_in", R"({"email":"no-at-sign"})", {}, 422, "invalid_email"},
        {"POST", "/api/sign_in", R"({"email":42})", {}, 422, "invalid_email"},
        {"GET", "/api/v1/root?since=twelve", {}, token, 422, "invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.method, c.path).toStdString());
        const HttpResult r = h.request(QString::fromLatin1(c.method), QString::fromLatin1(c.path), c.body, c.token);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(at(r.body, "error"), JSONValue(c.error));
        // Only this error has its exact bytes checked; for the others the code is enough, and they
        // may carry further members.
        if (QByteArray(c.error) == "no_route") {
            EXPECT_EQ(r.raw, QByteArray(R"({"error":"no_route"})"));
        }
    }
}

TEST(TfServerHttp, OversizedBodyGets413)
{
    Harness h;
    // The filler alone is 16 MiB, and the JSON around it adds 12 bytes, for 16,777,228 in total.
    // The body is well formed, so size is the only ground for refusing it.
    const QByteArray big = "{\"email\":\"" + QByteArray(16 * 1024 * 1024, 'a') + "\"}";
    const HttpResult r = h.request(QStringLiteral("POST"), QStringLiteral("/api/sign_in"), big);
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(at(r.body, "error"), JSONValue("too_large"));
}

TEST(TfServerHttp, RateLimitPerUserAnswers429WithRetryAfter)
{
    // The requests that sign the user in do not use up the allowance: three reads still succeed
    // afterwards, and the fourth is refused.
    Harness h([](ServerOptions& o) { o.rateLimit = 3; });
    const QByteArray token = tokenOf(h.signInByMail(QStringLiteral("gus@example.org")));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, token).status, 200);
    const HttpResult r = h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, token);
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(at(r.body, "error"), JSONValue("rate_limited"));
    EXPECT_TRUE(at(r.body, "retry_after").intValue().has_value());
}

TEST(TfServerHttp, LogHoldsNoTokenOrCode)
{
    Harness h;
    const JSONValue signedIn = h.signInByMail(QStringLiteral("hal@example.org"));
    const QByteArray token = tokenOf(signedIn);
    // The last mail still holds the code that signInByMail has just used, so the log can be
    // searched for it.
    const QString code = h.lastMail().section(QStringLiteral("code is "), 1).left(6);
    TestSocket socket(TestSocket::url(h.base(), token));
    socket.join(QStringLiteral("user:") + userOf(signedIn));
    h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, token);
    // With an empty log the loop below would pass without checking anything.
    ASSERT_FALSE(h.logLines.isEmpty());
    bool sawSocket = false;
    for (const QString& line : h.logLines) {
        EXPECT_FALSE(line.contains(QString::fromUtf8(token))) << line.toStdString();
        EXPECT_FALSE(line.contains(code)) << line.toStdString();
        // The socket URL carries the token in its query. The line must be in the log with an
        // ellipsis in the token's place, which proves the request was logged and not merely left
        // out.
        sawSocket = sawSocket || line.contains(QStringLiteral("/socket/websocket?token=\u2026"));
    }
    EXPECT_TRUE(sawSocket);
}

// Gives each test its own server, a controllable clock and two separate accounts, the second
// serving as someone without rights to the first one's topics.
class TfServerSocket : public ::testing::Test {
protected:
    TfServerSocket()
    {
        const JSONValue signedIn = h.signInByMail(QStringLiteral("ivy@example.org"));
        token = tokenOf(signedIn);
        userId = userOf(signedIn);
        const JSONValue other = h.signInByMail(QStringLiteral("jon@example.org"));
        otherUserId = userOf(other);
        otherToken = tokenOf(other);
    }

    // Sends a REST call as a "request" event on the user's own topic. The socket must have joined
    // that topic before, and the path leaves out the /api/v1 prefix.
    JSONValue request(TestSocket& socket, const QString& method, const QString& path, const JSONValue& params)
    {
        return socket.call(QStringLiteral("user:") + userId, QStringLiteral("request"),
            obj({{"method", method}, {"path", path}, {"params", params}}));
    }

    // Members are built in order of declaration: the clock must exist before the harness takes its
    // address, and must be destroyed after it.
    FakeClock clock;
    Harness h{{}, &clock};
    QByteArray token;
    QString userId;
    QByteArray otherToken;
    QString otherUserId;
};

TEST_F(TfServerSocket, RequestOverSocketGivesTheRestReply)
{
    TestSocket socket(TestSocket::url(h.base(), token));
    const JSONValue joined = socket.join(QStringLiteral("user:") + userId);
    // The join reply also tells the client whether the server has push turned on, which is not the
    // case for this harness.
    EXPECT_EQ(joined, obj({{"status", "ok"}, {"response", obj({{"push", false}})}}));

    // The same arguments are held twice, as a query string for HTTP and as params for the socket.
    struct Case {
        const char* method;
        const char* path;
        const char* query;
        JSONValue params;
    };
    // Covers params that are unset, empty, a number and a string: since may be 1 or "7" and must
    // act like the query text. The failing rows show that errors match as well.
    const Case cases[] = {
        {"GET", "/user", "", JSONValue()},
        {"GET", "/root", "", JSONValue::Object{}},
        {"GET", "/root", "?since=1", obj({{"since", 1}})},
        {"GET", "/root", "?since=7", obj({{"since", "7"}})},
        {"GET", "/missing", "", JSONValue::Object{}},
        {"DELETE", "/user", "", JSONValue::Object{}},
        {"GET", "/root", "?since=x", obj({{"since", "x"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2%3").arg(c.method, c.path, c.query).toStdString());
        const HttpResult rest = h.request(QString::fromLatin1(c.method),
            QStringLiteral("/api/v1") + QString::fromLatin1(c.path) + QString::fromLatin1(c.query), {}, token);
        const JSONValue reply = request(socket, QString::fromLatin1(c.method), QString::fromLatin1(c.path), c.params);
        // A 200 puts the bare body in the response. Anything else is wrapped with its status, so
        // /missing gives status "error" and a response of status 404 with body
        // {"error":"no_route"}.
        if (rest.status == 200) {
            EXPECT_EQ(reply, obj({{"status", "ok"}, {"response", rest.body}}));
        } else {
            EXPECT_EQ(reply, obj({{"status", "error"}, {"response", obj({{"status", rest.status}, {"body", rest.body}})}}));
        }
    }
}

TEST_F(TfServerSocket, JoinsAreCheckedPerTopic)
{
    TestSocket socket(TestSocket::url(h.base(), token));
    const JSONValue unauthorized = obj({{"status", "error"}, {"response", obj({{"reason", "unauthorized"}})}});
    // Another user's topic is of a known kind but not allowed, which is a different answer from a
    // topic of no known kind.
    EXPECT_EQ(socket.join(QStringLiteral("user:") + otherUserId), unauthorized);
    const JSONValue unmatched = obj({{"status", "error"}, {"response", obj({{"reason", "unmatched_topic"}})}});
    EXPECT_EQ(socket.join(QStringLiteral("room:lobby")), unmatched);
    // The heartbeat topic takes heartbeats only; other frames there are answered.
    EXPECT_EQ(socket.join(QStringLiteral("phoenix")), unmatched);
    EXPECT_EQ(socket.call(QStringLiteral("phoenix"), QStringLiteral("ping"), JSONValue::Object{}),
        obj({{"status", "error"}, {"response", obj({{"reason", "not_joined"}})}}));
    EXPECT_EQ(socket.join(QStringLiteral("list:00000000-0000-0000-0000-000000000000")), unauthorized);
    // Events on a topic never joined.
    EXPECT_EQ(socket.call(QStringLiteral("user:") + userId, QStringLiteral("in_use"), obj({{"state", "active"}})),
        obj({{"status", "error"}, {"response", obj({{"reason", "not_joined"}})}}));

    // An unknown token connects but joins nothing.
    TestSocket stranger(TestSocket::url(h.base(), "unknown"));
    // An unknown token is judged at the join, not when connecting. It is also judged before the
    // topic, since room:lobby gives unauthorized here but unmatched_topic to a signed-in socket.
    ASSERT_TRUE(stranger.isOpen());
    EXPECT_EQ(stranger.join(QStringLiteral("user:") + userId), unauthorized);
    EXPECT_EQ(stranger.join(QStringLiteral("room:lobby")), unauthorized);

    // A repeated join is accepted; a leave drops it.
    EXPECT_EQ(at(socket.join(QStringLiteral("user:") + userId), "status"), JSONValue("ok"));
    // Joins are not counted: after two of them, the single leave below is enough to end the
    // membership.
    EXPECT_EQ(at(socket.join(QStringLiteral("user:") + userId), "status"), JSONValue("ok"));
    EXPECT_EQ(socket.call(QStringLiteral("user:") + userId, QStringLiteral("in_use"), obj({{"state", "away"}})),
        obj({{"status", "ok"}, {"response", JSONValue::Object{}}}));
    EXPECT_EQ(at(socket.call(QStringLiteral("user:") + userId, QStringLiteral("phx_leave"), JSONValue::Object{}),
                  "status"),
        JSONValue("ok"));
    EXPECT_EQ(at(socket.call(QStringLiteral("user:") + userId, QStringLiteral("in_use"), obj({{"state", "away"}})),
                  "response"),
        obj({{"reason", "not_joined"}}));
}

TEST_F(TfServerSocket, MalformedFramesAreIgnoredAndHeartbeatsAnswered)
{
    TestSocket socket(TestSocket::url(h.base(), token));
    // A frame is an array of exactly five: join reference, reference, topic, event and payload.
    // The samples break this by not being JSON, having four or six elements, a numeric topic, an
    // object in place of the array, and a numeric reference.
    for (const char* text : {"not json", "[1,2,3,4]", "[null,\"1\",\"phoenix\",\"heartbeat\",{},6]",
             "[null,\"1\",5,\"heartbeat\",{}]", "{\"topic\":\"phoenix\"}", "[null,2,\"phoenix\",\"heartbeat\",{}]"})
        socket.sendText(QString::fromLatin1(text));
    // This also serves as a barrier. Frames on one connection keep their order, so an answer to an
    // earlier frame would have arrived before this reply.
    const JSONValue reply = socket.call(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), JSONValue::Object{});
    EXPECT_EQ(reply, obj({{"status", "ok"}, {"response", JSONValue::Object{}}}));
    EXPECT_TRUE(socket.received.empty()); // nothing answered the malformed ones
}

TEST_F(TfServerSocket, SilentSocketIsClosedAfterSixtySeconds)
{
    TestSocket socket(TestSocket::url(h.base(), token));
    // The client may be connected before the server has counted the socket. Moving the clock too
    // early would leave the silence measured from a later start.
    testing::spinUntil([&] { return h.server().hub().socketCount() == 1; });
    // The heartbeat at 59 seconds restarts the count, so at 118 seconds the socket has been silent
    // for only 59 and stays open. One more second makes 60 and closes it.
    clock.advance(std::chrono::seconds(59));
    socket.call(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), JSONValue::Object{});
    clock.advance(std::chrono::seconds(59));
    EXPECT_TRUE(socket.isOpen());
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(testing::spinUntil([&] { return socket.closed; }));
}

TEST_F(TfServerSocket, PushDeviceIsKeptOnlyWithPush)
{
    TestSocket socket(TestSocket::url(h.base(), token));
    socket.join(QStringLiteral("user:") + userId);
    const JSONValue device = obj({{"token", "abcd"}, {"platform", "macos"}, {"environment", "sandbox"}, {"bundle_id", "b"}});
    // With push off the event still succeeds, and the reply says push is false, so clients need no
    // separate error path.
    EXPECT_EQ(socket.call(QStringLiteral("user:") + userId, QStringLiteral("push_device"), device),
        obj({{"status", "ok"}, {"response", obj({{"push", false}})}}));

    // Push is an option set when the server is made, so a second server with its own account is
    // needed beside the fixture's.
    Harness withPush([](ServerOptions& o) { o.push = true; });
    const JSONValue signedIn = withPush.signInByMail(QStringLiteral("kim@example.org"));
    TestSocket pushSocket(TestSocket::url(withPush.base(), tokenOf(signedIn)));
    const QString topic = QStringLiteral("user:") + userOf(signedIn);
    EXPECT_EQ(at(at(pushSocket.join(topic), "response"), "push"), JSONValue(true));
    EXPECT_EQ(pushSocket.call(topic, QStringLiteral("push_device"), device),
        obj({{"status", "ok"}, {"response", obj({{"push", true}})}}));
    EXPECT_EQ(at(pushSocket.call(topic, QStringLiteral("push_device_remove"), JSONValue::Object{}), "status"),
        JSONValue("ok"));
}

TEST_F(TfServerSocket, PresenceListsThePeopleOnTheList)
{
    // Opens the running server's database file to learn the id of the list the new account belongs
    // to. This relies on sign-up having made a membership, since the result is dereferenced
    // without a check.
    sql::Database db(QDir(h.dataDir()).filePath(QStringLiteral("server.sqlite")));
    const QString inbox = db.read([&](sql::Handle& handle) {
        return *handle.scalar(QStringLiteral("SELECT list_id FROM list_memberships WHERE user_id = ?"), {userId})->text();
    });
    const QString topic = QStringLiteral("list:") + inbox;
    // If no push came, this gives an empty value, and the comparison fails with a readable
    // message.
    auto people = [](const std::optional<JSONValue>& payload) { return payload ? at(*payload, "people") : JSONValue(); };
    // Expects exactly one entry, because presence is kept per person and not per socket. When
    // nothing is open the "open" member is left out, not set to null.
    auto person = [&](const char* open, bool idle) {
        JSONValue::Object p{{QStringLiteral("user_id"), userId}, {QStringLiteral("idle"), idle}};
        if (open)
            p.emplace(QStringLiteral("open"), QString::fromLatin1(open));
        return JSONValue::array({JSONValue(std::move(p))});
    };

    TestSocket a(TestSocket::url(h.base(), token));
    EXPECT_EQ(at(a.join(topic), "status"), JSONValue("ok"));
    EXPECT_EQ(people(a.waitForPush(topic, QStringLiteral("presence"))), person(nullptr, false));

    TestSocket b(TestSocket::url(h.base(), token));
    EXPECT_EQ(at(b.join(topic), "status"), JSONValue("ok"));
    EXPECT_EQ(people(b.waitForPush(topic, QStringLiteral("presence"))), person(nullptr, false));
    // The first socket is told of the second one's join too, although the list of people reads the
    // same as before.
    EXPECT_EQ(people(a.waitForPush(topic, QStringLiteral("presence"))), person(nullptr, false));

    b.call(topic, QStringLiteral("open"), obj({{"task_id", "t-1"}}));
    EXPECT_EQ(people(a.waitForPush(topic, QStringLiteral("presence"))), person("t-1", false));
    // One idle socket of two: the person is not idle.
    a.call(topic, QStringLiteral("idle"), obj({{"idle", true}}));
    // Idle needs both sockets to say so. The open task is the one reported by the second socket,
    // and it stays listed while the person is idle.
    b.call(topic, QStringLiteral("idle"), obj({{"idle", true}}));
    EXPECT_EQ(people(a.waitForPush(topic, QStringLiteral("presence"))), person("t-1", true));
    b.call(topic, QStringLiteral("phx_leave"), JSONValue::Object{});
    // The open task goes with the socket that reported it, while idle stays true because the
    // remaining socket is still idle.
    EXPECT_EQ(people(a.waitForPush(topic, QStringLiteral("presence"))), person(nullptr, true));

    // The second account has no membership in this list, so it may not watch who is present.
    TestSocket other(TestSocket::url(h.base(), otherToken));
    EXPECT_EQ(at(other.join(topic), "response"), obj({{"reason", "unauthorized"}}));
}

} // namespace
} // namespace tf::server
