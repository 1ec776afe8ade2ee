/*
 * Brings one account to just below two limits by writing rows straight into the server's database,
 * then crosses each limit with requests from the test client. For each limit the last allowed
 * create must give 200 and the next one 422 with the exact sentence.
 */
#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

// The server takes exactly as many as the client does, and words the
// refusal as the client's own sentence with the limit itself.
TEST(LimitRefusal, FullListsAndTooManyListsNameTheLimit)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString listId = newId();
    ASSERT_EQ(ann.createList(listId, QStringLiteral("Big")).status, 200);
    sql::Database db(QDir(h.dataDir()).filePath(QStringLiteral("server.sqlite")));
    db.write([&](sql::Handle& handle) {
        // 9,999 rows leave room for exactly one more to-do, which the first request below takes
        // up.
        for (int i = 0; i < 9999; ++i)
            handle.execute(QStringLiteral("INSERT INTO tasks (id, revision, content_revision, list_id, title)"
                                          " VALUES (?, 1, 1, ?, 'x')"),
                {newId(), listId});
        // With the inbox and "Big": 999 accepted lists.
        for (int i = 0; i < 997; ++i)
            handle.execute(QStringLiteral("INSERT INTO list_memberships (id, revision, content_revision, user_id, list_id,"
                                          " role, status) VALUES (?, 1, 1, ?, ?, 'owner', 'accepted')"),
                {newId(), ann.userId, newId()});
    });
    // Finds 9,999 to-dos and makes the 10,000th; the request after it finds the list full.
    EXPECT_EQ(ann.createTask(newId(), listId, QStringLiteral("10,000th")).status, 200);
    const HttpResult fullList = ann.createTask(newId(), listId, QStringLiteral("one more"));
    EXPECT_EQ(fullList.status, 422);
    EXPECT_EQ(textAt(fullList.body, "message"), QStringLiteral("This list is full (at most 10,000)"));

    // The 997 inserted memberships name new list ids for which no list is made, so this count
    // rests on memberships.
    EXPECT_EQ(ann.createList(newId(), QStringLiteral("1,000th")).status, 200);
    const HttpResult tooMany = ann.createList(newId(), QStringLiteral("one more"));
    EXPECT_EQ(tooMany.status, 422);
    EXPECT_EQ(textAt(tooMany.body, "message"), QStringLiteral("You have too many lists (at most 1,000)"));
}

} // namespace
} // namespace tf::server
