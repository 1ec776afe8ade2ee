/*
 * Talks to a running server over raw sockets and checks how it frames HTTP/1.1, cuts off slow
 * clients and bounds the connections of one address. The tests send exact bytes through RawHttp
 * and read the replies one at a time, so a wrong order, an extra reply or an early close shows.
 * The framing tests share a fixture with a fake clock, on which time passes only when a test
 * advances it. The test of the connection bound builds its own server with a low limit.
 */
#include "testing/server/RawHttp.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using testing::Harness;
using testing::RawHttp;
using testing::RawResponse;
using testing::TestSocket;
using testing::spinUntil;

// The body cap the cases expect, 16777216 bytes; one byte more must be refused.
constexpr qint64 cap = 16 * 1024 * 1024;
// Sent behind another request: answered 404 where the connection goes on, and not at all where it
// closes.
const QByteArray pipelined = "GET /api/v1/nothing HTTP/1.1\r\nHost: x\r\n\r\n";

// Empty when the reply has no "error" or it holds no string.
QByteArray errorOf(const RawResponse& r)
{
    const JSONValue* e = r.json.find(QStringLiteral("error"));
    return e ? e->stringValue().value_or(QString()).toUtf8() : QByteArray();
}

class HttpFraming : public ::testing::Test {
protected:
    FakeClock clock;
    // Takes the clock's address, so the clock is declared before it and destroyed after it.
    Harness h{{}, &clock};
};

TEST_F(HttpFraming, RefusesBadFramingAtOnceAndCloses)
{
    struct Case {
        const char* name;
        QByteArray head;
        // Body bytes sent after the head (of `fill`), before reading.
        qint64 bodyBytes;
        int status;
        const char* error;
    };
    const QByteArray over = QByteArray::number(cap + 1);
    // Where a large length is announced and no such body follows, the reply must come from the
    // head alone. The case without a token expects 401 although its length is over the cap too:
    // the missing token is answered first.
    const Case cases[] = {
        {"announced over the cap", "POST /api/sign_in HTTP/1.1\r\nContent-Length: " + over + "\r\n\r\n", 0, 413,
            "too_large"},
        {"chunked over the cap",
            "POST /api/sign_in HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray::number(cap + 1, 16) + "\r\n",
            cap + 1, 413, "too_large"},
        {"no token and over the cap", "POST /api/v1/lists HTTP/1.1\r\nContent-Length: " + over + "\r\n\r\n", 0, 401,
            "unauthorized"},
        {"unknown route with a body", "POST /api/v1/nothing HTTP/1.1\r\nContent-Length: 1000\r\n\r\n", 0, 404,
            "no_route"},
        {"length not a number", "POST /api/sign_in HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n{}", 0, 400, "bad_request"},
        {"negative length", "POST /api/sign_in HTTP/1.1\r\nContent-Length: -2\r\n\r\n{}", 0, 400, "bad_request"},
        {"repeated length", "POST /api/sign_in HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 0, 400,
            "bad_request"},
        {"length and chunked",
            "POST /api/sign_in HTTP/1.1\r\nContent-Length: 7\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 0,
            400, "bad_request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A connection of its own for each case, since each must end closed.
        RawHttp client(h.server().port());
        client.send(c.head);
        client.sendFill(c.bodyBytes);
        client.send(pipelined);
        auto response = client.next();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, c.status);
        EXPECT_EQ(errorOf(*response), QByteArray(c.error));
        EXPECT_TRUE(response->closes());
        // What still comes is dropped for a moment, then the server closes;
        // the pipelined request is never answered.
        clock.advance(std::chrono::seconds(2));
        EXPECT_TRUE(client.waitClosed());
        // Nothing left over means that the refusal was the only reply.
        EXPECT_TRUE(client.pending().isEmpty());
    }
}

TEST_F(HttpFraming, GoodRequestsKeepTheConnectionInOrder)
{
    struct Case {
        const char* name;
        QByteArray request;
        std::vector<int> statuses;
    };
    // Well-formed JSON with an unusable address: a 422 shows that the body arrived whole and was
    // parsed.
    const QByteArray email = R"({"email":"not-an-address"})";
    // The chunked case cuts the 26 bytes into chunks of 5 and 21; the second size is sent in hex,
    // as 15.
    const Case cases[] = {
        {"by length", "POST /api/sign_in HTTP/1.1\r\nContent-Length: " + QByteArray::number(email.size()) + "\r\n\r\n"
                + email,
            {422}},
        {"chunked", "POST /api/sign_in HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n" + email.left(5) + "\r\n"
                + QByteArray::number(email.size() - 5, 16) + "\r\n" + email.mid(5) + "\r\n0\r\n\r\n",
            {422}},
        {"expecting 100-continue", "POST /api/sign_in HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: "
                + QByteArray::number(email.size()) + "\r\n\r\n" + email,
            {100, 422}},
        {"without a body", "GET /api/sign_in/options HTTP/1.1\r\n\r\n", {200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttp client(h.server().port());
        // The same request goes before and after the pipelined one, so a body read a byte short or
        // long would spoil the replies that follow.
        client.send(c.request + pipelined + c.request);
        std::vector<int> seen;
        // Two rounds of the expected statuses and the 404 between them: the 100-continue case
        // reads 2 * 2 + 1 = 5 replies.
        for (std::size_t i = 0; i < 2 * c.statuses.size() + 1; ++i) {
            auto response = client.next();
            ASSERT_TRUE(response);
            EXPECT_FALSE(response->closes());
            seen.push_back(response->status);
        }
        std::vector<int> expected = c.statuses;
        expected.push_back(404);
        expected.insert(expected.end(), c.statuses.begin(), c.statuses.end());
        EXPECT_EQ(seen, expected);
        EXPECT_FALSE(client.closed);
    }
}

TEST_F(HttpFraming, NestingTooDeepIsTooLargeNotBroken)
{
    RawHttp client(h.server().port());
    // Only 140 bytes, far under the cap, so the 413 must come from the nesting: 65 arrays inside
    // the object.
    const QByteArray deep = "{\"email\":" + QByteArray(65, '[') + QByteArray(65, ']') + "}";
    client.send("POST /api/sign_in HTTP/1.1\r\nContent-Length: " + QByteArray::number(deep.size()) + "\r\n\r\n" + deep);
    auto response = client.next();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 413);
    EXPECT_EQ(errorOf(*response), QByteArray("too_large"));
    EXPECT_TRUE(response->json.find(QStringLiteral("message"))->stringValue()->contains(QStringLiteral("deep")));
}

TEST_F(HttpFraming, SlowClientIsCutOffAfterTheIdleTimeout)
{
    RawHttp client(h.server().port());
    // A head and a body trickled a few bytes at a time never finish.
    client.send("POST /api/sign_in HTTP/1.1\r\nContent-Length: 100\r\n\r\n");
    // A byte each second must not close the connection for 59 seconds, yet the 60th must: trickled
    // bytes do not renew the time.
    for (int i = 0; i < 59; ++i) {
        client.send("a");
        clock.advance(std::chrono::seconds(1));
        ASSERT_FALSE(client.closed);
    }
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(client.waitClosed());
}

TEST(HttpFront, OneAddressHoldsAtMostItsShareOfConnections)
{
    Harness h([](ServerOptions& o) { o.connectionsPerAddress = 2; });
    const QByteArray options = "GET /api/sign_in/options HTTP/1.1\r\n\r\n";
    // The status of one round trip, or 0 when no reply came.
    auto answered = [&](RawHttp& c) {
        c.send(options);
        auto r = c.next();
        return r ? r->status : 0;
    };
    // A socket counts as long as it is open.
    auto socket = std::make_unique<TestSocket>(TestSocket::url(h.base(), "any"));
    ASSERT_TRUE(socket->isOpen());
    RawHttp second(h.server().port());
    EXPECT_EQ(answered(second), 200);
    // The WebSocket and `second` fill the bound of 2, so this one is refused before it sends
    // anything.
    RawHttp third(h.server().port());
    const auto refused = third.next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_EQ(errorOf(*refused), QByteArray("too_many_connections"));
    EXPECT_TRUE(third.waitClosed());
    EXPECT_EQ(answered(second), 200); // the ones held go on

    socket.reset();
    // The count falls only once the server has let go of the socket, so new connections are tried
    // until one is answered.
    EXPECT_TRUE(spinUntil([&] {
        RawHttp next(h.server().port());
        return answered(next) == 200;
    }));
}

} // namespace
} // namespace tf::server
