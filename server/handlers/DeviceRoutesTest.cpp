/*
 * Drives the device, security-event and sign-in-code routes through signed-in clients, against a
 * server that each test starts for itself. The first test takes one account through a fixed
 * sequence: two sign-ins, some refused requests, a device removal, a sign-in by code and a
 * sign-out. Its later expectations list the events left by the earlier steps, so a step added or
 * moved changes them. The second test sets the time by hand to see which requests move a device's
 * last-used time.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

QStringList kindsOf(const JSONValue& events)
{
    QStringList out;
    for (const JSONValue& e : items(events, "events"))
        out << textAt(e, "kind");
    return out;
}

TEST(DeviceRoutes, DevicesEventsAndCodesForAnotherDevice)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    const JSONValue laptop = h.signInByMail(QStringLiteral("ann@example.org")); // a second device of Ann's
    const QByteArray laptopToken = textAt(laptop, "token").toUtf8();

    const JSONValue::Array devices = items(ann.get(QStringLiteral("/devices")).body, "devices");
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(textAt(devices.back(), "name"), QStringLiteral("Test")); // newest first, each with its times
    EXPECT_FALSE(textAt(devices.front(), "last_used_at").isEmpty());
    const QString laptopId = textAt(devices.front(), "id");

    struct Case {
        const char* name;
        SyncTestClient* who;
        QString method;
        QString path;
        int status;
    };
    // Another user's path is refused with 403, but another user's device gets the same 404 as an
    // id that was never issued, so the answer doesn't reveal that the device exists.
    const Case cases[] = {
        {"another's sign-in code", &bo, "POST", "/users/" + ann.userId + "/sign_in_code", 403},
        {"another's device", &bo, "DELETE", "/devices/" + laptopId, 404},
        {"an unknown device", &ann, "DELETE", "/devices/" + newId(), 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult r = c.method == QLatin1String("POST") ? c.who->post(c.path, JSONValue::Object{})
                                                               : c.who->del(c.path, 0);
        EXPECT_EQ(r.status, c.status) << r.raw.toStdString();
    }
    EXPECT_EQ(items(bo.get(QStringLiteral("/devices")).body, "devices").size(), 1u);

    // The laptop is signed out from the phone: its token stops, its sockets close.
    TestSocket socket(TestSocket::url(h.base(), laptopToken));
    // Joined while the laptop's token still works, so that the removal below has a live connection
    // to close.
    socket.join(QStringLiteral("user:") + ann.userId);
    EXPECT_EQ(ann.del(QStringLiteral("/devices/") + laptopId, 0).status, 200);
    // The close reaches the client some time after the DELETE is answered, so the test polls for
    // it. 1008 is the WebSocket close code for a policy violation.
    EXPECT_TRUE(spinUntil([&] { return socket.closed; }));
    EXPECT_EQ(socket.closeCode, 1008);
    EXPECT_EQ(h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, laptopToken).status, 401);

    // A code made on one device signs another in with the main address.
    const HttpResult made = ann.post(QStringLiteral("/users/") + ann.userId + QStringLiteral("/sign_in_code"), JSONValue::Object{});
    ASSERT_EQ(made.status, 200);
    const QString code = textAt(made.body, "code");
    EXPECT_EQ(code.size(), 6);
    // Sent without a token: the address and the code alone decide which account the tablet joins.
    const HttpResult verified = h.post(QStringLiteral("/api/sign_in/verify"),
        JSONValue::object({{"email", "ann@example.org"}, {"code", code}, {"device", "Tablet"}}));
    EXPECT_EQ(verified.status, 200);
    EXPECT_EQ(textAt(verified.body, "user_id"), ann.userId);

    // Newest first: the tablet's sign-in, the code, the laptop's removal, then the laptop's and
    // the first sign-in. Bo's refused attempts left nothing in Ann's list.
    EXPECT_EQ(kindsOf(ann.get(QStringLiteral("/security_events")).body),
        (QStringList{"sign_in", "sign_in_code", "device_removed", "sign_in", "sign_in"}));
    EXPECT_EQ(h.request(QStringLiteral("DELETE"), QStringLiteral("/api/session"), {}, textAt(verified.body, "token").toUtf8()).status,
        200);
    EXPECT_EQ(kindsOf(ann.get(QStringLiteral("/security_events")).body).front(), QStringLiteral("sign_out"));
    EXPECT_EQ(kindsOf(bo.get(QStringLiteral("/security_events")).body), QStringList{"sign_in"});
}

TEST(DeviceRoutes, ADeviceUsedOverItsSocketOnlyCountsAsUsed)
{
    // Declared before the harness that holds its address, so it is destroyed after it.
    FakeClock clock; // 2024-01-01T00:00:00Z
    Harness h({}, &clock);
    SyncTestClient laptop(h, QStringLiteral("ann@example.org"));
    SyncTestClient phone(h, QStringLiteral("ann@example.org"));
    TestSocket& socket = phone.socket();
    clock.advance(std::chrono::seconds(30));
    const JSONValue reply = socket.call(QStringLiteral("user:") + phone.userId, QStringLiteral("request"),
        JSONValue::object({{"method", "GET"}, {"path", "/root"}, {"params", JSONValue::Object{}}}));
    ASSERT_EQ(textAt(reply, "status"), QStringLiteral("ok"));
    // The laptop asks, so the phone makes no REST request that could move its own time. The phone
    // signed in second and comes first.
    const JSONValue::Array devices = items(laptop.get(QStringLiteral("/devices")).body, "devices");
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(textAt(devices.front(), "last_used_at"), QStringLiteral("2024-01-01T00:00:30.000Z"));
}

} // namespace
} // namespace tf::server
