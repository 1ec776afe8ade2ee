/*
 * Checks the comment count that history entries carry, by running real changes against a migrated
 * in-memory database. The fixture creates one account and uses the list that comes with it; each
 * write then makes its rows, records their history and commits in a single transaction, and
 * commentsOn reads the result back through ofTask.
 */
#include "server/model/HistoryLog.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Database.h"
#include "server/ServerSchema.h"
#include "server/model/Accounts.h"
#include "server/model/Change.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

class HistoryLogTest : public ::testing::Test {
protected:
    // The order counts: tables first, then the id, because write() uses `ann` as the actor, then
    // the account, whose membership row supplies the list for later to-dos.
    HistoryLogTest() : db(sql::Database::inMemory())
    {
        ServerSchema::migrate(db);
        ann = UUIDv7::generate(now);
        write([&](Change& c) { Accounts::create(c, ann, QStringLiteral("ann@example.org"), {}); });
        list = db.read([&](sql::Handle& h) {
            return *h.scalar(QStringLiteral("SELECT list_id FROM list_memberships WHERE user_id = ?"), {ann})->text();
        });
    }

    // Records after the body, so that every row is written, and before the commit, so that entries
    // and rows are stored together.
    void write(const std::function<void(Change&)>& body)
    {
        db.write([&](sql::Handle& h) {
            Change change(h, ann, now);
            body(change);
            HistoryLog::record(h, change, {});
            change.commit();
        });
    }

    QString newTask(Change& c)
    {
        const QString id = UUIDv7::generate(now);
        c.create(RecordKinds::task(), id,
            {{QStringLiteral("list_id"), list}, {QStringLiteral("title"), QStringLiteral("Milk")},
                {QStringLiteral("position"), QStringLiteral("a0")}, {QStringLiteral("starred"), false},
                {QStringLiteral("completed"), false}},
            ann);
        return id;
    }

    void comment(Change& c, const QString& taskId)
    {
        c.create(*RecordKinds::byType(QStringLiteral("comment")), UUIDv7::generate(now),
            {{QStringLiteral("task_id"), taskId}, {QStringLiteral("list_id"), list}, {QStringLiteral("author_id"), ann},
                {QStringLiteral("text"), QStringLiteral("Soon")}},
            ann);
    }

    // The comment count the newest entry of the to-do itself carries.
    JSONValue commentsOn(const QString& taskId)
    {
        // ofTask also returns the entries of the to-do's comments, so the newest one of the to-do
        // itself has to be picked out. Finding none gives null, which equals no count and fails
        // the test.
        return db.read([&](sql::Handle& h) {
            for (const HistoryLog::Entry& e : HistoryLog::ofTask(h, taskId, 10)) {
                if (e.entity == QLatin1String("task"))
                    return *e.wire.find(QStringLiteral("task_comments"));
            }
            return JSONValue();
        });
    }

    // Stays the same through a test, so all entries share one time and only their seq tells which
    // is newer.
    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
    sql::Database db;
    QString ann;
    QString list;
};

// A to-do made in a change has exactly the comments made with it; an older
// one has those stored before and in the change.
TEST_F(HistoryLogTest, AnEntryCountsItsToDosCommentsWhereverTheyWereMade)
{
    QString plain;
    QString withComments;
    // Both to-dos are new: `plain` has no comment in the change and gets 0 without a query, while
    // `withComments` is counted in the table.
    write([&](Change& c) {
        plain = newTask(c);
        withComments = newTask(c);
        comment(c, withComments);
        comment(c, withComments);
    });
    EXPECT_EQ(commentsOn(plain), JSONValue(0));
    EXPECT_EQ(commentsOn(withComments), JSONValue(2));

    // The to-do is older now, so its count comes from the table and includes the comment written
    // just before the update.
    write([&](Change& c) {
        comment(c, plain);
        c.update(RecordKinds::task(), plain, {{QStringLiteral("title"), QStringLiteral("Oat milk")}});
    });
    EXPECT_EQ(commentsOn(plain), JSONValue(1));
    // Writes no comment at all, so the 2 can only come from what was stored earlier.
    write([&](Change& c) { c.update(RecordKinds::task(), withComments, {{QStringLiteral("starred"), true}}); });
    EXPECT_EQ(commentsOn(withComments), JSONValue(2));
}

} // namespace
} // namespace tf::server
