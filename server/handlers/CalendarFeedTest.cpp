#include "testing/server/ICalendarReader.h"
#include "testing/server/RawHttp.h"
#include "testing/server/SyncTestClient.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tf::server {
namespace {

using namespace testing;

// Only a prefix on the returned addresses: fetch cuts it off again and asks the local server, so
// nothing is requested from this host.
const QString publicUrl = QStringLiteral("https://tasks.example.org");

void withPublicUrl(ServerOptions& o)
{
    o.publicUrl = publicUrl;
}

// Each call is a real POST, so it turns the feed on when it is off and otherwise returns the
// current address.
QString feedUrl(SyncTestClient& c)
{
    const QString url = textAt(ok(c.post(QStringLiteral("/calendar_feed"), JSONValue::Object{})), "url");
    EXPECT_TRUE(url.startsWith(publicUrl + QStringLiteral("/calendar/"))) << url.toStdString();
    EXPECT_TRUE(url.endsWith(QStringLiteral(".ics")));
    return url;
}

// The feed at its address, fetched from the server under test.
HttpResult fetch(Harness& h, const QString& url)
{
    // Leaves the path, "/calendar/<token>.ics", so the address must start with publicUrl, as
    // feedUrl checks.
    return h.request(QStringLiteral("GET"), url.mid(publicUrl.size()));
}

struct Todo {
    QString uid;
    QString summary;
    QString due;
    QString stamp;
};

// The VTODOs of a feed read strictly, keyed by their summary.
std::map<QString, Todo> todosIn(const QByteArray& stream)
{
    const ICalendarRead read = readICalendar(stream);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    std::map<QString, Todo> out;
    // Holds a value only between a VTODO's BEGIN and END, so the calendar's own header lines are
    // passed over.
    std::optional<Todo> open;
    for (const ContentLine& l : read.lines) {
        if (l.name == QLatin1String("BEGIN") && l.value == QLatin1String("VTODO")) {
            open.emplace();
        } else if (l.name == QLatin1String("END") && l.value == QLatin1String("VTODO")) {
            EXPECT_TRUE(open);
            // Titles are the keys, so two to-dos with the same title would collapse into one; the
            // tests give each a different title.
            out[open->summary] = *open;
            open.reset();
        } else if (open && l.name == QLatin1String("UID")) {
            open->uid = l.value;
        } else if (open && l.name == QLatin1String("SUMMARY")) {
            const auto text = unescapeText(l.value);
            EXPECT_TRUE(text) << l.value.toStdString();
            open->summary = text.value_or(QString());
        } else if (open && l.name == QLatin1String("DUE;VALUE=DATE")) {
            open->due = l.value;
        } else if (open && l.name == QLatin1String("DTSTAMP")) {
            open->stamp = l.value;
        }
    }
    EXPECT_EQ(read.lines.front().value, QStringLiteral("VCALENDAR"));
    EXPECT_EQ(read.lines.back().value, QStringLiteral("VCALENDAR"));
    return out;
}

// The due date is a JSONValue so that a null one can stand for an undated to-do.
JSONValue task(const QString& listId, const QString& title, const JSONValue& due, bool completed = false)
{
    return with(SyncTestClient::taskBody(newId(), listId, title), {{"due_date", due}, {"completed", completed}});
}

// The feed holds the open, dated to-dos of every list Ann reads, titles
// read back exactly whatever they hold; nothing completed, undated, or in
// a list she only is invited to or has left.
TEST(CalendarFeed, HoldsOpenDatedToDosOfReadableLists)
{
    Harness h(withPublicUrl);
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};
    const QString mine = newId(), shared = newId(), pending = newId();
    ok(ann.createList(mine, QStringLiteral("Home")));
    ok(bo.createList(shared, QStringLiteral("Shared")));
    ok(bo.createList(pending, QStringLiteral("Invited")));
    inviteAccepted(bo, ann, QStringLiteral("ann@example.org"), "list_id", shared, "viewer");
    // This invitation is never accepted, unlike the one made by inviteAccepted above, so Ann stays
    // merely invited to the list.
    ok(bo.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", newId()}, {"list_id", pending}, {"email", "ann@example.org"}, {"role", "editor"}})));

    // Holds the characters that iCalendar text must escape (backslash, semicolon, comma, line
    // break), with both LF and CRLF breaks.
    const QString special = QStringLiteral("Back\\slash; semi, comma\nnew line\r\nCRLF");
    // Each pair takes 2 + 4 bytes in UTF-8, so the title is 127 * 6 + 1 = 763 bytes. That is far
    // beyond the 75 octets of an iCalendar line, so it has to be folded many times without
    // damaging a multi-byte character.
    const QString longTitle = QStringLiteral("\u00e9\U0001F600").repeated(127) + QLatin1Char('!');
    // A CRLF in a title comes back as one line break.
    const QString specialRead = QString(special).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const std::vector<std::pair<QString, const char*>> present = {
        {QStringLiteral("Plain"), "20270105"}, {specialRead, "20270106"}, {longTitle, "20270107"}};
    ok(ann.post(QStringLiteral("/tasks"), task(mine, QStringLiteral("Plain"), "2027-01-05")));
    ok(ann.post(QStringLiteral("/tasks"), task(mine, special, "2027-01-06")));
    ok(bo.post(QStringLiteral("/tasks"), task(shared, longTitle, "2027-01-07")));
    ok(ann.post(QStringLiteral("/tasks"), task(mine, QStringLiteral("Done"), "2027-01-05", true)));
    ok(ann.post(QStringLiteral("/tasks"), task(mine, QStringLiteral("Undated"), JSONValue())));
    ok(bo.post(QStringLiteral("/tasks"), task(pending, QStringLiteral("Not yet hers"), "2027-01-05")));

    const QString url = feedUrl(ann);
    const HttpResult first = fetch(h, url);
    ASSERT_EQ(first.status, 200);
    const std::map<QString, Todo> todos = todosIn(first.raw);
    // With the size equal and each expected title found below, there is no room for the completed,
    // undated or merely invited to-dos.
    ASSERT_EQ(todos.size(), present.size());
    std::set<QString> uids;
    for (const auto& [title, due] : present) {
        SCOPED_TRACE(title.left(20).toStdString());
        // Has to stop the test on a missing title, since at() would throw.
        ASSERT_TRUE(todos.count(title));
        EXPECT_EQ(todos.at(title).due, QString::fromLatin1(due));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}T\\d{6}Z$")).match(todos.at(title).stamp).hasMatch());
        uids.insert(todos.at(title).uid);
    }
    // A set drops duplicates, so equal sizes mean that no two to-dos share a UID.
    EXPECT_EQ(uids.size(), present.size());
    // The same to-dos keep their UIDs; a to-do completed since is gone, and
    // so is a list Ann left.
    const std::map<QString, Todo> again = todosIn(fetch(h, url).raw);
    EXPECT_EQ(again.at(specialRead).uid, todos.at(specialRead).uid);
    // Ann leaves by deleting her own membership of the shared list, which needs that membership's
    // current revision.
    for (const JSONValue& m : items(ok(ann.get(QStringLiteral("/list_memberships"))), "objects")) {
        if (textAt(m, "list_id") == shared)
            ok(ann.del(QStringLiteral("/list_memberships/") + textAt(m, "id"), revisionOf(m)));
    }
    const std::map<QString, Todo> afterLeaving = todosIn(fetch(h, url).raw);
    // "Plain" and the special title remain, both in Ann's own list; the long one was in the shared
    // list.
    EXPECT_EQ(afterLeaving.size(), 2u);
    EXPECT_FALSE(afterLeaving.count(longTitle));
}

// One address until it is turned off; then it answers 404 for good, and a
// new one works. The token never reaches the log.
TEST(CalendarFeed, AddressLastsUntilTurnedOff)
{
    Harness h(withPublicUrl);
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};
    const QString url = feedUrl(ann);
    EXPECT_EQ(feedUrl(ann), url);
    EXPECT_NE(feedUrl(bo), url);
    // A raw connection shows the status, headers and body as they were sent, including the CRLF
    // after the first calendar line.
    RawHttp client(h.server().port());
    client.send("GET " + url.mid(publicUrl.size()).toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const auto on = client.next();
    ASSERT_TRUE(on);
    EXPECT_EQ(on->status, 200);
    EXPECT_TRUE(on->head.toLower().contains("\r\ncontent-type: text/calendar")) << on->head.toStdString();
    EXPECT_TRUE(on->body.startsWith("BEGIN:VCALENDAR\r\n"));

    ok(ann.send(QStringLiteral("DELETE"), QStringLiteral("/calendar_feed"), JSONValue::Object{}));
    EXPECT_EQ(fetch(h, url).status, 404);
    // Turning off kept the generation, so this feed is made from the next one and gets a different
    // token.
    const QString renewed = feedUrl(ann);
    EXPECT_NE(renewed, url);
    // Checked again because the row is active once more: its hash now belongs to the new token,
    // and the old address must not return with it.
    EXPECT_EQ(fetch(h, url).status, 404);
    EXPECT_EQ(fetch(h, renewed).status, 200);
    // Replaces ".ics" with "x.ics", which makes a well-formed address whose token is one character
    // too long.
    EXPECT_EQ(fetch(h, url.chopped(4) + QStringLiteral("x.ics")).status, 404);

    // The token's alphabet has no slash, so the last path segment without its four-character
    // suffix is the whole token.
    const QString token = renewed.section(QLatin1Char('/'), -1).chopped(4);
    for (const QString& line : h.logLines)
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
}

} // namespace
} // namespace tf::server
