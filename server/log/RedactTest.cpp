/*
 * Checks what a request line in the log may show. Two tests compare the whole result of
 * Redact::target, one for values hidden by parameter name or path segment, the other for values
 * hidden wherever they stand. The last test sends lines through ServerLog into a list and reads
 * them back.
 */
#include "server/log/Redact.h"

#include "server/auth/Secrets.h"
#include "server/log/ServerLog.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

TEST(Redact, HidesTokensAndCapabilities)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Parameter names match in any letter case (TOKEN), and every segment after a capability
    // prefix is hidden, so /downloads/secretcap/extra gives two ellipses. The API paths come back
    // unchanged, ids included.
    const Case cases[] = {
        {"/socket/websocket?token=abc&vsn=2.0.0", "/socket/websocket?token=\u2026&vsn=2.0.0"},
        {"/socket/websocket?vsn=2.0.0&TOKEN=abc", "/socket/websocket?vsn=2.0.0&TOKEN=\u2026"},
        {"/uploads/secretcap", "/uploads/\u2026"},
        {"/downloads/secretcap/extra", "/downloads/\u2026/\u2026"},
        {"/join/tok", "/join/\u2026"},
        {"/calendar/tok.ics", "/calendar/\u2026"},
        {"/auth/apple?challenge=c&device=Mac", "/auth/apple?challenge=\u2026&device=Mac"},
        {"/api/v1/lists/abc/children", "/api/v1/lists/abc/children"},
        {"/api/v1/tasks?ids=a,b", "/api/v1/tasks?ids=a,b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Redact::target(QString::fromUtf8(c.in)).toStdString(), c.out);
}

TEST(Redact, HidesTokensByValueUnderAnyNameOrSegment)
{
    // A freshly made token, so the test follows the shape the server hands out. The 16 characters
    // of odd fall short of the 43-character rule and are hidden just because they are passed as a
    // secret.
    const QString token = Secrets::newToken();
    const QByteArray odd = "short-but-secret";
    struct Case {
        QString in;
        QString out;
    };
    const QString e = QStringLiteral("\u2026");
    // A semicolon parts parameters as an ampersand does. Two tokens back to back form one run and
    // leave one ellipsis, while the UUID has 36 characters, below 43, and stays.
    const Case cases[] = {
        {"/socket/websocket?access_token=" + token + "&vsn=2.0.0", "/socket/websocket?access_token=" + e + "&vsn=2.0.0"},
        {"/socket/websocket?vsn=2.0.0;auth=" + token, "/socket/websocket?vsn=2.0.0;auth=" + e},
        {"/socket/websocket?vsn=2.0.0;token=x", "/socket/websocket?vsn=2.0.0;token=" + e},
        {"/api/v1/" + token + "/user", "/api/v1/" + e + "/user"},
        {"/api/v1/user?x=" + token + token, "/api/v1/user?x=" + e},
        {"/api/v1/user?mine=" + QString::fromLatin1(odd), "/api/v1/user?mine=" + e},
        {"/api/v1/lists/0190f1c2-7a3b-7c4d-8e5f-0123456789ab", "/api/v1/lists/0190f1c2-7a3b-7c4d-8e5f-0123456789ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Redact::target(c.in, {odd}), c.out);
}

TEST(ServerLog, RequestLinesHoldThePathAsSentAndOnlyOneLine)
{
    QStringList lines;
    const ServerLog log([&](const QString& line) { lines.append(line); });
    log.request(QStringLiteral("GET"), QStringLiteral("/api/v1/lists/a%2Fb?q=%3D1"), 404);
    // The line feed and carriage return must come out as visible escapes, or the forged request
    // would stand on a line of its own.
    log.request(QStringLiteral("socket GET"), QStringLiteral("/user\nGET /forged 200\r"), 404);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("GET /api/v1/lists/a%2Fb?q=%3D1 404"));
    EXPECT_EQ(lines[1], QStringLiteral("socket GET /user\\u000aGET /forged 200\\u000d 404"));
}

} // namespace
} // namespace tf::server
