/*
 * Asks for the address as two users, one of them on two clients, and checks its form and when it
 * repeats.
 */
#include "testing/server/SyncTestClient.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

TEST(MailInAddress, StablePerUserAndUnlikeAnyOther)
{
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient annLaptop{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};
    // Posts an empty object, since the address depends on nothing in the body.
    auto url = [](SyncTestClient& c) {
        const HttpResult r = c.post(QStringLiteral("/mail_url"), JSONValue::Object{});
        EXPECT_EQ(r.status, 200) << r.raw.toStdString();
        return textAt(r.body, "url");
    };
    const QString first = url(ann);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^mailto:in\\+[0-9a-f]{32}@mail\\.invalid$")).match(first).hasMatch())
        << first.toStdString();
    EXPECT_EQ(url(ann), first);
    // A second client of the same user gets the same address, so it isn't tied to a session.
    EXPECT_EQ(url(annLaptop), first);
    EXPECT_NE(url(bo), first);
    // The token has no hyphens, so the user id is compared without its own.
    EXPECT_FALSE(first.contains(QString(ann.userId).remove(QLatin1Char('-'))));
    EXPECT_EQ(h.post(QStringLiteral("/api/v1/mail_url"), JSONValue::Object{}).status, 401);
}

} // namespace
} // namespace tf::server
