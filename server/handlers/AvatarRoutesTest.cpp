/*
 * Drives the picture routes through a test server, from announcing to downloading, with the
 * refusals along the way. The helpers each do one step, and the JSON answered by announce supplies
 * both the address for upload and the key for setKey. Tests build a fresh People, so no picture or
 * membership carries over from one to the next.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <chrono>

namespace tf::server {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Eight leading bytes and 24 of filler, 32 in all. The upload check accepts this as a PNG, so the
// tests need no real image; the size matters, as it is what gets announced.
const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, 'p');
const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(12, 'j');

// Answers the body and drops the status, so checks for a refused announcement post directly
// instead.
JSONValue announce(SyncTestClient& c, const QString& userId, const JSONValue& contentType, const JSONValue& size)
{
    return c.post(QStringLiteral("/users/") + userId + QStringLiteral("/avatar"),
                JSONValue::object({{QStringLiteral("content_type"), contentType}, {QStringLiteral("byte_size"), size}}))
        .body;
}

// Goes through the harness and not a person's client, because the address is all an upload needs.
// Only the path of the URL is used.
int upload(Harness& h, const JSONValue& announced, const QByteArray& bytes)
{
    return h.request(QStringLiteral("PUT"), QUrl(textAt(announced, "upload_url")).path(), bytes).status;
}

// Reads the user anew each time, so a second call in the same test builds on the record as the
// first one left it.
HttpResult setKey(SyncTestClient& c, const JSONValue& key)
{
    const JSONValue user = at(c.get(QStringLiteral("/user")).body, "object");
    return c.put(QStringLiteral("/users/") + c.userId, with(user, {{"avatar_key", key}}));
}

// Ann and Ed share a list, so each sees the other; Sam sees neither.
struct People {
    // The body runs after the members below are built, so all three clients exist by then. Ed
    // accepts by sending back the membership Ann's invitation returned, with only its status
    // changed.
    explicit People(Clock* clock = nullptr) : h({}, clock)
    {
        const QString listId = newId();
        ann.createList(listId, QStringLiteral("Shared"));
        JSONValue m = at(ann.post(QStringLiteral("/list_memberships"),
                             JSONValue::object({{"id", newId()}, {"list_id", listId}, {"email", "ed@example.org"}, {"role", "viewer"}}))
                             .body,
            "object");
        ed.put(QStringLiteral("/list_memberships/") + textAt(m, "id"), with(m, {{"status", "accepted"}}));
    }
    // Must stay above the clients: members are built in the order they are declared, and each
    // client is built from the harness.
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient ed{h, QStringLiteral("ed@example.org")};
    SyncTestClient sam{h, QStringLiteral("sam@example.org")};
};

TEST(Avatars, UploadSetAndDownloadThroughTheAddressesGiven)
{
    People p;
    const JSONValue announced = announce(p.ann, p.ann.userId, "image/png", JSONValue(static_cast<long long>(png.size())));
    const QString key = textAt(announced, "key");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^avatars/") + p.ann.userId
                    + QStringLiteral("/[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.png$"))
                    .match(key)
                    .hasMatch())
        << key.toStdString();
    EXPECT_TRUE(textAt(announced, "upload_url").startsWith(p.h.base() + QStringLiteral("/uploads/")));
    // The key is known from the announcement on, but it can't be set until the bytes have arrived.
    EXPECT_EQ(setKey(p.ann, key).status, 422) << "not uploaded yet";

    // Three refusals on one address: 31 bytes, 33 bytes, then 32 of the wrong content. The correct
    // upload below uses that same address, which shows that a failed try doesn't use it up.
    EXPECT_EQ(upload(p.h, announced, png.left(png.size() - 1)), 422);
    EXPECT_EQ(upload(p.h, announced, png + "x"), 422);
    EXPECT_EQ(upload(p.h, announced, QByteArray(png.size(), 'x')), 422) << "not a PNG";
    EXPECT_EQ(setKey(p.ann, key).status, 422);
    EXPECT_EQ(upload(p.h, announced, png), 200);
    const HttpResult set = setKey(p.ann, key);
    ASSERT_EQ(set.status, 200) << set.raw.toStdString();

    // The owner and someone who shares a list with her both get a link, and the file itself is
    // then fetched without either client.
    for (SyncTestClient* c : {&p.ann, &p.ed}) {
        const HttpResult link = c->get(QStringLiteral("/users/") + p.ann.userId + QStringLiteral("/avatar"));
        ASSERT_EQ(link.status, 200) << link.raw.toStdString();
        EXPECT_TRUE(textAt(link.body, "url").startsWith(p.h.base() + QStringLiteral("/downloads/")));
        const HttpResult bytes = p.h.request(QStringLiteral("GET"), QUrl(textAt(link.body, "url")).path());
        EXPECT_EQ(bytes.status, 200);
        EXPECT_EQ(bytes.raw, png);
    }
    // The path has the right form, so begin looks the made-up secret up, finds nothing and lets
    // the request end as a 404.
    EXPECT_EQ(p.h.request(QStringLiteral("GET"), QStringLiteral("/downloads/") + QString(43, QLatin1Char('A'))).status, 404);

    // Null takes the picture away.
    ASSERT_EQ(setKey(p.ann, JSONValue()).status, 200);
    EXPECT_EQ(p.ed.get(QStringLiteral("/users/") + p.ann.userId + QStringLiteral("/avatar")).status, 404);
}

TEST(Avatars, AnnouncementsOutsideTheRulesAreRefused)
{
    People p;
    struct Case {
        const char* why;
        JSONValue type;
        JSONValue size;
        int status;
    };
    // Both ends of the size range are tried from either side: 0 and 10,000,001 are refused, 1 and
    // 10,000,000 accepted. The accepted ones are announcements only; no bytes follow.
    const Case cases[] = {
        {"gif", "image/gif", 10, 422},
        {"no type", JSONValue(), 10, 422},
        {"empty", "image/png", 0, 422},
        {"over ten million", "image/jpeg", 10'000'001, 422},
        {"a fraction", "image/png", 1.5, 422},
        {"no size", "image/png", JSONValue(), 422},
        {"ten million", "image/jpeg", 10'000'000, 200},
        {"one byte", "image/png", 1, 200},
    };
    for (const Case& c : cases) {
        const HttpResult r = p.ann.post(QStringLiteral("/users/") + p.ann.userId + QStringLiteral("/avatar"),
            JSONValue::object({{QStringLiteral("content_type"), c.type}, {QStringLiteral("byte_size"), c.size}}));
        EXPECT_EQ(r.status, c.status) << c.why;
    }
    // The key's ending comes from the announced type, and for image/jpeg it is the short form.
    EXPECT_TRUE(textAt(announce(p.ann, p.ann.userId, "image/jpeg", 10), "key").endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(p.ann.post(QStringLiteral("/users/") + p.ed.userId + QStringLiteral("/avatar"),
                  JSONValue::object({{QStringLiteral("content_type"), "image/png"}, {QStringLiteral("byte_size"), 10}}))
                  .status,
        403);
}

TEST(Avatars, OnlyOnesOwnFinishedUploadIsSetAndOnlyVisiblePeopleAreShown)
{
    People p;
    const JSONValue eds = announce(p.ed, p.ed.userId, "image/jpeg", JSONValue(static_cast<long long>(jpeg.size())));
    ASSERT_EQ(upload(p.h, eds, jpeg), 200);
    // Ed's upload is finished and real, so the refusal is about whose it is. The next line turns
    // that round: Ann's own prefix doesn't help a key that was never announced.
    EXPECT_EQ(setKey(p.ann, at(eds, "key")).status, 422) << "Ed's picture";
    EXPECT_EQ(setKey(p.ann, QStringLiteral("avatars/") + p.ann.userId + QStringLiteral("/made-up.png")).status, 422);
    ASSERT_EQ(setKey(p.ed, at(eds, "key")).status, 200);

    // A person out of sight, one without a picture and one who doesn't exist all give 404. The
    // last line shows that Ed's picture is there for someone who may see him.
    EXPECT_EQ(p.sam.get(QStringLiteral("/users/") + p.ed.userId + QStringLiteral("/avatar")).status, 404) << "a stranger";
    EXPECT_EQ(p.ed.get(QStringLiteral("/users/") + p.ann.userId + QStringLiteral("/avatar")).status, 404) << "no picture";
    EXPECT_EQ(p.ann.get(QStringLiteral("/users/") + newId() + QStringLiteral("/avatar")).status, 404);
    EXPECT_EQ(p.ann.get(QStringLiteral("/users/") + p.ed.userId + QStringLiteral("/avatar")).status, 200);
}

TEST(Avatars, AnUploadAddressLastsAnHour)
{
    // Declared before People, which keeps working with a pointer to it, so that the clock is
    // destroyed last.
    FakeClock clock;
    People p(&clock);
    const JSONValue announced = announce(p.ann, p.ann.userId, "image/png", JSONValue(static_cast<long long>(png.size())));
    // One minute past the hour. The secret is no longer found, so the upload is a 404 and not the
    // 422 of a wrong picture, and the key stays unusable.
    clock.advance(61min);
    EXPECT_EQ(upload(p.h, announced, png), 404);
    EXPECT_EQ(setKey(p.ann, at(announced, "key")).status, 422);
}

TEST(Avatars, TheSocketFormAnswersAlike)
{
    People p;
    const JSONValue reply = p.ann.socket().call(QStringLiteral("user:") + p.ann.userId, QStringLiteral("request"),
        JSONValue::object({{QStringLiteral("method"), QStringLiteral("POST")},
            {QStringLiteral("path"), QStringLiteral("/users/") + p.ed.userId + QStringLiteral("/avatar")},
            {QStringLiteral("params"), JSONValue::object({{QStringLiteral("content_type"), "image/png"}, {QStringLiteral("byte_size"), 10}})}}));
    // A refusal carries its HTTP status inside "response", while the success below has "ok" beside
    // it and the route's own body within.
    EXPECT_EQ(at(at(reply, "response"), "status"), JSONValue(403));
    const JSONValue ok = p.ann.socket().call(QStringLiteral("user:") + p.ann.userId, QStringLiteral("request"),
        JSONValue::object({{QStringLiteral("method"), QStringLiteral("POST")},
            {QStringLiteral("path"), QStringLiteral("/users/") + p.ann.userId + QStringLiteral("/avatar")},
            {QStringLiteral("params"), JSONValue::object({{QStringLiteral("content_type"), "image/png"}, {QStringLiteral("byte_size"), 10}})}}));
    EXPECT_EQ(at(ok, "status"), JSONValue("ok"));
    EXPECT_TRUE(textAt(at(ok, "response"), "key").startsWith(QStringLiteral("avatars/") + p.ann.userId + QLatin1Char('/')));
}

} // namespace
} // namespace tf::server
