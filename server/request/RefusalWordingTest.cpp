/*
 * Provokes refusals from a running test server and checks how they are worded. The first test
 * walks a table of cases, each with a function that sends the request, the expected status and
 * code, and whether the support address must be in the reply. The second covers two replies of
 * another shape: a conflict, which carries the current record, and an unknown route, which has a
 * code alone. Requests are mostly written as raw bytes, since several are malformed or announce a
 * body that is never sent.
 */
#include "testing/server/RawHttp.h"
#include "testing/server/SyncTestClient.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace tf::server {
namespace {

using namespace testing;

const QString supportAddress = QStringLiteral("help@example.org");

// One capitalised sentence without its full stop: the client adds one.
bool isSentence(const QString& message)
{
    // "Not found" passes; "not found" and "Not found." don't. Other closing marks, such as a
    // question mark, are let through.
    static const QRegularExpression sentence(QStringLiteral("^[A-Z][^\\n]*[^.\\s]$"));
    return sentence.match(message).hasMatch();
}

// An empty token leaves the Authorization header out, which is how the signed-out cases are made.
// Content-Length is written even for an empty body, as 0.
QByteArray rawRequest(const QByteArray& method, const QByteArray& path, const QByteArray& token, const QByteArray& body)
{
    QByteArray out = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!token.isEmpty())
        out += "Authorization: Bearer " + token + "\r\n";
    return out + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

std::optional<RawResponse> sendOnce(Harness& h, const QByteArray& bytes)
{
    RawHttp client(h.server().port());
    client.send(bytes);
    return client.next();
}

// Two connections when the address may hold one: the second is refused
// before anything of it is read.
std::optional<RawResponse> pastTheAddressShare(Harness& h, const SyncTestClient&)
{
    // Sends nothing, but has to be opened first and stay open: it holds the one place allowed
    // while the second connection is refused.
    RawHttp first(h.server().port());
    RawHttp second(h.server().port());
    return second.next();
}

// Large reports, each announced and held back, until the budget refuses one.
std::optional<RawResponse> pastTheBodyBudget(Harness& h, const SyncTestClient& ann)
{
    // Each head announces 300,000 bytes and sends none of them. Against the case's budget of
    // 1,048,576, three come to 900,000 and fit; the fourth makes 1,200,000 and doesn't.
    const QByteArray head = "POST /api/v1/diagnostics HTTP/1.1\r\nAuthorization: Bearer " + ann.token
        + "\r\nExpect: 100-continue\r\nContent-Length: 300000\r\n\r\n";
    // Keeps all the connections open until the function returns, so that the announced bodies
    // count together.
    std::vector<std::unique_ptr<RawHttp>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<RawHttp>(h.server().port()));
        clients.back()->send(head);
    }
    for (const auto& c : clients) {
        // Any of the four may be the one refused, so each is looked at in turn. A wait that runs
        // out is no failure; the loop goes on to the next.
        spinUntil([&] { return !c->pending().isEmpty(); }, 500);
        if (c->pending().startsWith("HTTP/1.1 503 "))
            return c->next();
    }
    return std::nullopt;
}

std::optional<RawResponse> pastFourGiB(Harness& h, const SyncTestClient& ann)
{
    // 4294967297, one byte past 4 GiB; the ll keeps the shift from overflowing a 32-bit int. Just
    // the head is sent, so the refusal has to come from the announced length.
    return sendOnce(h, "POST /api/backup HTTP/1.1\r\nAuthorization: Bearer " + ann.token
            + "\r\nContent-Length: " + QByteArray::number((4ll << 30) + 1) + "\r\n\r\n");
}

std::optional<RawResponse> pastTheRate(Harness& h, const SyncTestClient& ann)
{
    const QByteArray report = rawRequest("POST", "/api/v1/diagnostics", ann.token, R"({"text":"hi"})");
    // Uses up the case's limit of one request; its reply is dropped, and the second report's is
    // the one checked.
    sendOnce(h, report);
    return sendOnce(h, report);
}

// Every refusal is worded as a sentence, and a report's refusals (those given before any
// route is known included, as they may be a report's) name where to write.
TEST(RefusalWording, RefusalsAreSentencesAndReportsNameTheSupportAddress)
{
    using Send = std::function<std::optional<RawResponse>(Harness&, const SyncTestClient&)>;
    // The bytes are captured by value, as the sender runs long after the table is built.
    auto raw = [](QByteArray bytes) -> Send { return [bytes](Harness& h, const SyncTestClient&) { return sendOnce(h, bytes); }; };
    // The request is put together when it is sent, because ann and her token don't exist until the
    // case's own server runs.
    auto asAnn = [](QByteArray method, QByteArray path, QByteArray body) -> Send {
        return [=](Harness& h, const SyncTestClient& ann) { return sendOnce(h, rawRequest(method, path, ann.token, body)); };
    };
    auto signedOut = [&](QByteArray method, QByteArray path, QByteArray body) {
        return raw(rawRequest(method, path, {}, body));
    };
    // With support false, support_email must be missing or empty. options adjusts the server for a
    // single case and may be left out.
    struct Case {
        const char* name;
        Send send;
        int status;
        const char* error;
        bool support;
        std::function<void(ServerOptions&)> options = {};
    };
    const QByteArray unknownList = newId().toUtf8();
    // 16777217, one byte past 16 MiB. The case that uses it sends no token and still expects 413
    // rather than 401, so the length has to be judged before the sign-in.
    const QByteArray over = QByteArray::number(16 * 1024 * 1024 + 1);
    const Case cases[] = {
        {"an unreadable head", raw("POST /api/v1/diagnostics HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n"), 400, "bad_request",
            true},
        {"a request line that isn't HTTP", raw("HELLO THERE\r\n\r\n"), 400, "bad_request", true},
        {"a connection past the address's share", pastTheAddressShare, 503, "too_many_connections", true,
            [](ServerOptions& o) { o.connectionsPerAddress = 1; }},
        {"a large report past the body budget", pastTheBodyBudget, 503, "busy", true,
            [](ServerOptions& o) { o.bodyBudgetBytes = 1024 * 1024; }},
        {"a report past the rate", pastTheRate, 429, "rate_limited", true, [](ServerOptions& o) { o.rateLimit = 1; }},
        {"a report announced past the cap", raw("POST /api/v1/diagnostics HTTP/1.1\r\nContent-Length: " + over + "\r\n\r\n"), 413,
            "too_large", true},
        {"a report without a token", signedOut("POST", "/api/v1/diagnostics", R"({"text":"hi"})"), 401, "unauthorized", true},
        {"a report that isn't JSON", asAnn("POST", "/api/v1/diagnostics", "{nope"), 400, "bad_json", true},
        {"a report without text", asAnn("POST", "/api/v1/diagnostics", R"({"text":12})"), 422, "invalid", true},
        {"a report past 32,000 bytes", asAnn("POST", "/api/v1/diagnostics", R"({"text":")" + QByteArray(32001, 'a') + "\"}"),
            413, "too_large", true},
        {"a download without a token", signedOut("GET", "/api/backup", {}), 401, "unauthorized", false},
        {"a restore without a token", signedOut("POST", "/api/backup", "zip"), 401, "unauthorized", false},
        {"a restore past 4 GiB", pastFourGiB, 413, "too_large", false},
        {"a restore of no archive", asAnn("POST", "/api/backup", "not a zip"), 422, "bad_backup", false},
        {"an import of no lists", asAnn("POST", "/api/v1/import/generic", R"({"lists":3})"), 422, "invalid", false},
        {"an import of another source", asAnn("POST", "/api/v1/import/todoist", R"({"files":[]})"), 422, "unsupported_source",
            false},
        {"a copy of an unknown list", asAnn("POST", "/api/v1/lists/" + unknownList + "/duplicate", R"({"id":")" + newId().toUtf8() + "\"}"),
            404, "not_found", false},
        {"a calendar feed without a token", signedOut("POST", "/api/v1/calendar_feed", "{}"), 401, "unauthorized", false},
        {"a calendar feed turned off without a token", signedOut("DELETE", "/api/v1/calendar_feed", "{}"), 401, "unauthorized",
            false},
        {"a mail-in address without a token", signedOut("POST", "/api/v1/mail_url", "{}"), 401, "unauthorized", false},
    };
    const QRegularExpression code(QStringLiteral("^[a-z_]{1,40}$"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh server, so a lowered limit or a used-up rate doesn't reach the
        // next one. The support address is set for all of them, so where a reply lacks it, the
        // setting isn't the cause.
        Harness h([&c](ServerOptions& o) {
            o.supportEmail = supportAddress;
            if (c.options)
                c.options(o);
        });
        SyncTestClient ann(h, QStringLiteral("ann@example.org"));
        const auto r = c.send(h, ann);
        // Ends the whole test, not just this case: without a reply there is nothing to read below.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body.toStdString();
        EXPECT_EQ(textAt(r->json, "error"), QString::fromLatin1(c.error));
        EXPECT_TRUE(code.match(textAt(r->json, "error")).hasMatch());
        EXPECT_TRUE(isSentence(textAt(r->json, "message"))) << r->body.toStdString();
        EXPECT_EQ(textAt(r->json, "support_email"), c.support ? supportAddress : QString());
    }
}

// The widget's completion of a to-do changed elsewhere, and a route that
// is not there: the one with the record as it is, the other bare.
TEST(RefusalWording, ConflictsWordedAndUnknownRoutesBare)
{
    Harness h([](ServerOptions& o) { o.supportEmail = supportAddress; });
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString task = newId();
    ASSERT_EQ(ann.createTask(task, ann.inboxId(), QStringLiteral("Call")).status, 200);
    // Revision 0 is behind the one the new task has, which makes the write a conflict.
    const HttpResult stale = ann.put(QStringLiteral("/tasks/") + task, JSONValue::object({{"revision", 0}, {"completed", true}}));
    EXPECT_EQ(stale.status, 409);
    EXPECT_TRUE(isSentence(textAt(stale.body, "message")))
        << stale.raw.toStdString();
    EXPECT_EQ(textAt(at(stale.body, "current"), "id"), task);

    // Sent with a valid token, so that the reply is about the route and not about signing in.
    const auto missing = sendOnce(h, rawRequest("POST", "/api/v1/nothing", ann.token, "{}"));
    ASSERT_TRUE(missing);
    // The whole body is compared, so an added message or support address would fail here.
    EXPECT_EQ(missing->body, QByteArray(R"({"error":"no_route"})"));
}

} // namespace
} // namespace tf::server
