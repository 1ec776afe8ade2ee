/*
 * Tests the token table twice: alone, with made-up times, and inside a running server reached over
 * a raw connection. The first test shows when an entry stops counting; the second shows that a
 * sign-out reaches the table, since the server then refuses the token from the request's head.
 */
#include "server/api/AdmittedTokens.h"

#include "testing/server/RawHttp.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::server {
namespace {

using namespace testing;

// A fixed instant, so that each age below is exact to the millisecond.
const QDateTime start = QDateTime::fromString(QStringLiteral("2024-01-01T00:00:00.000Z"), Qt::ISODateWithMs);

TEST(AdmittedTokens, KeepsAUserOnlyForAMinuteAndUntilForgotten)
{
    Caller ann;
    ann.userId = QStringLiteral("ann");
    ann.deviceId = QStringLiteral("laptop");
    struct Case {
        const char* name;
        std::function<void(AdmittedTokens&)> then;
        QDateTime asked;
        std::optional<QString> user;
    };
    // The limit itself still counts: an age of 60000 ms finds ann, 60001 ms finds nobody.
    const Case cases[] = {
        {"just checked", [](AdmittedTokens&) {}, start.addSecs(1), QStringLiteral("ann")},
        {"a minute later", [](AdmittedTokens&) {}, start.addMSecs(AdmittedTokens::keptMs), QStringLiteral("ann")},
        {"past the minute", [](AdmittedTokens&) {}, start.addMSecs(AdmittedTokens::keptMs + 1), std::nullopt},
        {"the clock went back", [](AdmittedTokens&) {}, start.addSecs(-1), std::nullopt},
        {"its check failed", [](AdmittedTokens& t) { t.forget("t-ann"); }, start, std::nullopt},
        {"its device signed out", [](AdmittedTokens& t) { t.forgetDevice(QStringLiteral("laptop")); }, start, std::nullopt},
        {"another device signed out", [](AdmittedTokens& t) { t.forgetDevice(QStringLiteral("phone")); }, start,
            QStringLiteral("ann")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case, so that what one case forgets cannot hide what the next one
        // keeps.
        AdmittedTokens tokens;
        tokens.remember("t-ann", ann, start);
        c.then(tokens);
        EXPECT_EQ(tokens.userOf("t-ann", c.asked), c.user);
        EXPECT_EQ(tokens.userOf("t-other", c.asked), std::nullopt);
    }
    AdmittedTokens tokens;
    // A default Caller is not signed in, so remember() stores nothing for it.
    tokens.remember("t-nobody", Caller{}, start);
    EXPECT_EQ(tokens.userOf("t-nobody", start), std::nullopt);
}

// However a token stops, a request of it right after is still refused on its
// head alone, before a byte of its body is read.
TEST(AdmittedTokens, ATokenSignedOutJustAfterItsUseIsRefusedBeforeItsBody)
{
    struct Case {
        const char* name;
        std::function<void(Harness&, SyncTestClient& laptop, SyncTestClient& phone)> signOut;
    };
    const Case cases[] = {
        {"it signed out",
            [](Harness& h, SyncTestClient& laptop, SyncTestClient&) {
                EXPECT_EQ(h.request(QStringLiteral("DELETE"), QStringLiteral("/api/session"), {}, laptop.token).status, 200);
            }},
        {"another device signed it out",
            [](Harness&, SyncTestClient&, SyncTestClient& phone) {
                const JSONValue::Array devices = items(phone.get(QStringLiteral("/devices")).body, "devices");
                // A failed ASSERT leaves only this lambda; the checks in the loop below still run.
                ASSERT_EQ(devices.size(), 2u);
                // Newest first: the phone signed in last.
                EXPECT_EQ(phone.del(QStringLiteral("/devices/") + textAt(devices.back(), "id"), 0).status, 200);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        SyncTestClient laptop(h, QStringLiteral("ann@example.org"));
        SyncTestClient phone(h, QStringLiteral("ann@example.org"));
        // A full check puts the laptop's token in the table, so the 401 below shows that the
        // sign-out took it out again.
        ASSERT_EQ(laptop.get(QStringLiteral("/user")).status, 200);
        c.signOut(h, laptop, phone);
        RawHttp client(h.server().port());
        // The head announces 10000000 bytes and none follow, so an answer can only come from the
        // head.
        client.send("POST /api/v1/tasks HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + laptop.token
            + "\r\nContent-Type: application/json\r\nContent-Length: 10000000\r\n\r\n");
        const auto response = client.next();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 401);
        // The phone belongs to the same account: only the laptop's token may stop.
        EXPECT_EQ(phone.get(QStringLiteral("/user")).status, 200);
    }
}

} // namespace
} // namespace tf::server
