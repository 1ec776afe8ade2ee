/*
 * Exercises the report route from outside, over REST, raw HTTP and a socket, and lists the data
 * directory to see what was really kept. Tests build their own servers, so the number of kept
 * files starts at zero in each. Most are tables that pair a request with the expected status,
 * error and support address. Cases sharing a server also rely on the count left by the cases
 * before them.
 */
#include "testing/server/RawHttp.h"
#include "testing/server/SyncTestClient.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace tf::server {
namespace {

using namespace testing;

const QString support = QStringLiteral("help@example.org");

// Given to Harness to set up its options. A test that needs further options calls this inside its
// own function.
void withSupport(ServerOptions& o)
{
    o.supportEmail = support;
}

QString diagnosticsDir(const Harness& h)
{
    return QDir(h.dataDir()).filePath(QStringLiteral("diagnostics"));
}

// A folder that doesn't exist yet lists as empty, so this also works before the first report. A
// leftover temporary file would be counted too.
QStringList keptReports(const Harness& h)
{
    return QDir(diagnosticsDir(h)).entryList(QDir::Files);
}

// The bound is on the text as decoded, in UTF-8 bytes: escapes in the body
// do not count against it, and multi-byte characters count in full.
TEST(DiagnosticReports, BoundIsOnTheDecodedTextInUtf8Bytes)
{
    Harness h(withSupport);
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    struct Case {
        const char* what;
        QByteArray body;
        int status;
    };
    auto textBody = [](const QString& text) { return JSONValue::object({{"text", text}}).serialize(); };
    // This character takes two bytes in UTF-8 and the emoji four, so 16,000 of one or 8,000 of the
    // other make exactly 32,000 bytes. As UTF-16 they are only 16,000 units each, so a check on
    // the string's length would let the cases one byte past through.
    const QString e = QStringLiteral("\u00e9");
    const QString emoji = QStringLiteral("\U0001F600");
    const std::vector<Case> cases = {
        {"ASCII at the bound", textBody(QString(32000, QLatin1Char('a'))), 200},
        {"ASCII one past", textBody(QString(32001, QLatin1Char('a'))), 413},
        {"two-byte characters at the bound", textBody(e.repeated(16000)), 200},
        {"two-byte characters one byte past", textBody(e.repeated(16000) + QLatin1Char('a')), 413},
        {"four-byte characters at the bound", textBody(emoji.repeated(8000)), 200},
        {"four-byte characters past", textBody(emoji.repeated(7999) + QStringLiteral("abcd!")), 413},
        {"escapes at the bound (96,000 body bytes)", "{\"text\":\"" + QByteArray("\\u00e9").repeated(16000) + "\"}", 200},
        {"escaped line breaks past", "{\"text\":\"" + QByteArray("\\n").repeated(32001) + "\"}", 413},
        {"empty", textBody(QString()), 200},
        {"a number", R"({"text": 12})", 422},
        {"null", R"({"text": null})", 422},
        {"missing", R"({})", 422},
    };
    // Goes up only for accepted reports, so the comparison at the end of each round also proves
    // that a refused one left no file.
    int kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResult r = h.request(QStringLiteral("POST"), QStringLiteral("/api/v1/diagnostics"), c.body, ann.token);
        EXPECT_EQ(r.status, c.status) << r.raw.left(300).toStdString();
        EXPECT_EQ(textAt(r.body, "support_email"), support);
        if (c.status == 413) {
            EXPECT_EQ(textAt(r.body, "error"), QStringLiteral("too_large"));
        }
        if (c.status == 200)
            ++kept;
        EXPECT_EQ(keptReports(h).size(), kept);
    }
}

// The receipt's code names the file, which holds the whole text after
// who sent it, readable by the server's user alone.
TEST(DiagnosticReports, ReceiptCodeNamesTheStoredReport)
{
    Harness h(withSupport);
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    // Line breaks, quotes, a tab and characters of two and four bytes, to show that the text
    // survives JSON and the file unchanged.
    const QString text = QStringLiteral("line one\nline \"two\"\t\u00e9\U0001F600\n");
    const QRegularExpression form(QStringLiteral("^D-[A-Z2-9]{6}$"));
    QStringList codes;
    for (int i = 0; i < 3; ++i) {
        const HttpResult r = ann.post(QStringLiteral("/diagnostics"), JSONValue::object({{"text", text}}));
        ASSERT_EQ(r.status, 200) << r.raw.toStdString();
        const QString code = textAt(r.body, "code");
        EXPECT_TRUE(form.match(code).hasMatch()) << code.toStdString();
        EXPECT_EQ(textAt(r.body, "support_email"), support);
        codes << code;
    }
    // The same text sent three times must give three codes and three files: reports are not merged
    // by content.
    codes.removeDuplicates();
    ASSERT_EQ(codes.size(), 3);
    EXPECT_EQ(keptReports(h).size(), 3);
    QFile file(QDir(diagnosticsDir(h)).filePath(codes.front() + QStringLiteral(".txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(file.readAll());
    // The sender's lines end with a blank line, so the text must follow it and run to the very end
    // of the file, its own last line break included.
    EXPECT_TRUE(stored.endsWith(QStringLiteral("\n\n") + text)) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("ann@example.org")));
    // Masks out the owner's bits: only access by the group and by others has to be absent.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
}

TEST(DiagnosticReports, SupportAddressOnlyWhenConfigured)
{
    Harness plain;
    SyncTestClient ann{plain, QStringLiteral("ann@example.org")};
    const HttpResult sent = ann.post(QStringLiteral("/diagnostics"), JSONValue::object({{"text", "hi"}}));
    EXPECT_EQ(sent.status, 200);
    EXPECT_TRUE(at(sent.body, "support_email").isNull());
    // A number as text is refused, and that refusal must lack the address as well.
    EXPECT_TRUE(at(ann.post(QStringLiteral("/diagnostics"), JSONValue::object({{"text", 3}})).body, "support_email").isNull());

    Harness configured(withSupport);
    // Posted through the harness without a token. Even a caller who isn't signed in is told where
    // to write, though nothing is stored.
    const HttpResult signedOut = configured.post(QStringLiteral("/api/v1/diagnostics"), JSONValue::object({{"text", "hi"}}));
    EXPECT_EQ(signedOut.status, 401);
    EXPECT_EQ(textAt(signedOut.body, "error"), QStringLiteral("unauthorized"));
    EXPECT_EQ(textAt(signedOut.body, "support_email"), support);
    EXPECT_TRUE(keptReports(configured).isEmpty());
}

// Every refusal of the route says where to write, also those given before
// its handler runs: by the service (size, JSON, rate) and by the
// connection while the body is read. Another route's refusals stay as
// they are.
TEST(DiagnosticReports, SupportAddressOnRefusalsBeforeTheHandler)
{
    constexpr qint64 cap = 16 * 1024 * 1024;
    // Each header in extraHead must end with its own CRLF, because the CRLF added after it closes
    // the head.
    const auto post = [](const QByteArray& token, const QByteArray& path, const QByteArray& extraHead) {
        return "POST " + path + " HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n" + extraHead + "\r\n";
    };
    const auto withBody = [post](const QByteArray& token, const QByteArray& path, const QByteArray& body) {
        return post(token, path, "Content-Length: " + QByteArray::number(body.size()) + "\r\n") + body;
    };
    const QByteArray route = "/api/v1/diagnostics";
    using Send = std::function<std::optional<RawResponse>(RawHttp&, const QByteArray& token)>;
    struct Case {
        const char* what;
        std::function<void(ServerOptions&)> configure;
        Send send;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {"announced past 16 MiB", {},
            [&](RawHttp& c, const QByteArray& t) {
                // Sends the head alone. The refusal has to come from the announced length, as no
                // body follows.
                c.send(post(t, route, "Content-Length: " + QByteArray::number(cap + 1) + "\r\n"));
                return c.next();
            },
            413, "too_large"},
        {"chunked past 16 MiB", {},
            [&](RawHttp& c, const QByteArray& t) {
                // A chunk's size is written in hexadecimal: 16 MiB and one byte is 1000001. No
                // total length is announced in this case.
                c.send(post(t, route, "Transfer-Encoding: chunked\r\n") + QByteArray::number(cap + 1, 16) + "\r\n");
                c.sendFill(cap + 1);
                return c.next();
            },
            413, "too_large"},
        {"malformed JSON", {},
            [&](RawHttp& c, const QByteArray& t) {
                c.send(withBody(t, route, R"({"text": "cut)"));
                return c.next();
            },
            400, "bad_json"},
        {"JSON that is not an object", {},
            [&](RawHttp& c, const QByteArray& t) {
                c.send(withBody(t, route, R"(["text"])"));
                return c.next();
            },
            400, "bad_json"},
        {"nested too deeply", {},
            [&](RawHttp& c, const QByteArray& t) {
                // The brackets are balanced, so this is well-formed JSON and is refused for its
                // depth alone, with 413 where malformed JSON gets 400.
                c.send(withBody(t, route, "{\"text\":" + QByteArray(65, '[') + QByteArray(65, ']') + "}"));
                return c.next();
            },
            413, "too_large"},
        {"small, but many values once parsed", {},
            [&](RawHttp& c, const QByteArray& t) {
                // 700,001 empty objects take only about 2.1 MB, far below 16 MiB, so it is the
                // number of values that gets this body refused, not its size.
                c.send(withBody(t, route, "{\"text\":[" + QByteArray("{},").repeated(700'000) + "{}]}"));
                return c.next();
            },
            413, "too_large"},
        {"broken chunk framing", {},
            [&](RawHttp& c, const QByteArray& t) {
                // "zz" is no hexadecimal number, so the size of the first chunk can't be read.
                c.send(post(t, route, "Transfer-Encoding: chunked\r\n") + "zz\r\n{}\r\n0\r\n\r\n");
                return c.next();
            },
            400, "bad_request"},
        {"too many large bodies at once", [](ServerOptions& o) { o.bodyBudgetBytes = 64 * 1024; },
            [&](RawHttp& c, const QByteArray& t) {
                // 12,000 escapes of six bytes make a body of about 72,000 bytes, more than the
                // whole budget of 65,536, so one request is enough. Decoded, the text is only
                // 24,000 bytes, so the report's own bound can't be what refuses it.
                c.send(withBody(t, route, "{\"text\":\"" + QByteArray("\\u00e9").repeated(12000) + "\"}"));
                return c.next();
            },
            503, "busy"},
        {"past the rate limit", [](ServerOptions& o) { o.rateLimit = 1; },
            [&](RawHttp& c, const QByteArray& t) {
                c.send(withBody(t, route, R"({"text": "first"})"));
                const auto first = c.next();
                // The first report must succeed and so use up the limit of one. A missing reply
                // counts as status 0, which fails the check without reading an empty optional.
                EXPECT_EQ(first ? first->status : 0, 200);
                c.send(withBody(t, route, R"({"text": "second"})"));
                return c.next();
            },
            429, "rate_limited"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new server, so a spent rate limit or a kept report can't affect the
        // next. The support address is set first, then the case's own options. Calling an empty
        // std::function would throw, hence the test for one.
        Harness h([&](ServerOptions& o) {
            withSupport(o);
            if (c.configure)
                c.configure(o);
        });
        SyncTestClient ann{h, QStringLiteral("ann@example.org")};
        RawHttp client(h.server().port());
        const auto response = c.send(client, ann.token);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, c.status) << response->body.toStdString();
        EXPECT_EQ(textAt(response->json, "error"), QString::fromLatin1(c.error));
        EXPECT_FALSE(textAt(response->json, "message").isEmpty());
        EXPECT_EQ(textAt(response->json, "support_email"), support);
        // The rate-limit case keeps the report it sent first; in every other case nothing may be
        // stored.
        EXPECT_EQ(keptReports(h).size(), c.status == 429 ? 1 : 0);
    }

    Harness h(withSupport);
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    RawHttp client(h.server().port());
    // The same cut-off JSON sent to another route: still 400, but without the support address.
    client.send(withBody(ann.token, "/api/v1/lists", R"({"title": "cut)"));
    const auto other = client.next();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 400);
    EXPECT_TRUE(at(other->json, "support_email").isNull()) << other->body.toStdString();
}

// A report sent as a socket request is answered as over REST: the support
// address on its receipt and on its refusals, those before the handler
// (a body that is not an object) included.
TEST(DiagnosticReports, SupportAddressOverTheSocketToo)
{
    Harness h(withSupport);
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    struct Case {
        const char* what;
        JSONValue params;
        int status; // 0: the receipt
        const char* error;
    };
    const Case cases[] = {
        {"a report", JSONValue::object({{"text", "hi"}}), 0, ""},
        {"not text", JSONValue::object({{"text", 3}}), 422, "invalid"},
        {"not an object", JSONValue::array({"hi"}), 400, "bad_json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Over the socket the outcome is in the reply's own status, "ok" or "error". A receipt is
        // the response itself, while a refusal's response wraps the HTTP status and the body, so
        // the address is looked for one level deeper there.
        const JSONValue reply = ann.socket().call(QStringLiteral("user:") + ann.userId, QStringLiteral("request"),
            JSONValue::object({{"method", "POST"}, {"path", "/diagnostics"}, {"params", c.params}}));
        const JSONValue response = at(reply, "response");
        if (c.status == 0) {
            EXPECT_EQ(at(reply, "status"), JSONValue("ok"));
            EXPECT_FALSE(textAt(response, "code").isEmpty());
            EXPECT_EQ(textAt(response, "support_email"), support);
            continue;
        }
        EXPECT_EQ(at(reply, "status"), JSONValue("error"));
        EXPECT_EQ(at(response, "status"), JSONValue(c.status)) << response.serialize().toStdString();
        EXPECT_EQ(textAt(at(response, "body"), "error"), QString::fromLatin1(c.error));
        EXPECT_EQ(textAt(at(response, "body"), "support_email"), support);
    }
    // Of the three requests only the first was stored.
    EXPECT_EQ(keptReports(h).size(), 1);
}

// A report that cannot be kept is a server error that still says where to
// write, and leaves nothing half-written behind.
TEST(DiagnosticReports, StorageFailureKeepsNothing)
{
    Harness h(withSupport);
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    // A plain file in the folder's place makes creating the folder fail. It has to be there before
    // any report is sent, since the first report would create the folder.
    QFile blocker(diagnosticsDir(h));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const HttpResult r = ann.post(QStringLiteral("/diagnostics"), JSONValue::object({{"text", "hi"}}));
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(textAt(r.body, "support_email"), support);
    EXPECT_EQ(QDir(h.dataDir()).entryList({QStringLiteral("incoming-*")}, QDir::Files), QStringList());
}

} // namespace
} // namespace tf::server
