/*
 * Runs one ListTaskCounts through six kinds of write on a real database file and compares it with
 * a plain COUNT(*) after each. The steps share that database and build on one another, so their
 * order matters. From the first step to the last, list A goes 3, 2, 1, 1, 1, 3 and list B goes 1,
 * 1, 2, 2, 2, 2.
 */
#include "server/model/ListTaskCounts.h"

#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "server/ServerSchema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace tf::server {
namespace {

void addTask(sql::Handle& h, const QString& id, const QString& listId)
{
    h.execute(QStringLiteral("INSERT INTO tasks (id, revision, content_revision, list_id, title) VALUES (?, 1, 1, ?, 'x')"), {id, listId});
}

// A kept count that misses a write lets a list pass its limit, or refuses a
// to-do it has room for: after every way the to-dos of two lists change,
// the kept counts are those a count of the rows gives.
TEST(ListTaskCounts, KeptCountsFollowEveryWriteOfTheToDos)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.sqlite"));
    sql::Database db(path);
    ServerSchema::migrate(db);
    // The triggers hang on main.tasks, so the schema has to be migrated before this object is
    // built.
    ListTaskCounts counts(db);
    const QStringList lists{QStringLiteral("A"), QStringLiteral("B")};

    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Step> steps{
        {"to-dos added", [&] { db.write([](sql::Handle& h) {
                              for (const char* id : {"t1", "t2", "t3"})
                                  addTask(h, QString::fromLatin1(id), QStringLiteral("A"));
                              addTask(h, QStringLiteral("t4"), QStringLiteral("B"));
                          }); }},
        {"a to-do deleted", [&] { db.write([](sql::Handle& h) { h.execute(QStringLiteral("DELETE FROM tasks WHERE id = 't1'")); }); }},
        {"a to-do moved", [&] { db.write([](sql::Handle& h) { h.execute(QStringLiteral("UPDATE tasks SET list_id = 'B' WHERE id = 't2'")); }); }},
        {"a to-do renamed", [&] { db.write([](sql::Handle& h) {
                                 // Names list_id in the SET although t2 is in B already, which
                                 // fires an UPDATE OF list_id trigger; only its WHEN test tells
                                 // this from a move.
                                 h.execute(QStringLiteral("UPDATE tasks SET title = 'y', list_id = 'B' WHERE id = 't2'"));
                             }); }},
        {"a write rolled back", [&] {
             EXPECT_THROW(db.write([&](sql::Handle& h) {
                 // Inside the failing write the kept count follows the insert, 1 to 2. After the
                 // rollback it has to read 1 again.
                 EXPECT_EQ(counts.count(h, QStringLiteral("A")), 1);
                 addTask(h, QStringLiteral("t5"), QStringLiteral("A"));
                 EXPECT_EQ(counts.count(h, QStringLiteral("A")), 2);
                 throw std::runtime_error("failed");
             }), std::runtime_error);
         }},
        {"another connection's writes", [&] {
             // Temporary triggers belong to the connection that made them, so t6 and t7 pass none.
             // A can get from 1 to 3 only if refresh() empties the table and the rows are counted
             // anew.
             sql::Database other(path);
             other.write([](sql::Handle& h) {
                 addTask(h, QStringLiteral("t6"), QStringLiteral("A"));
                 addTask(h, QStringLiteral("t7"), QStringLiteral("A"));
             });
         }},
    };
    // Each list is counted before the first step, and so kept through them all.
    for (const Step& step : steps) {
        // Without this count beforehand, a list dropped by a refresh would first be counted after
        // the step, and the comparison would pass without testing the triggers.
        db.write([&](sql::Handle& h) {
            for (const QString& list : lists)
                counts.count(h, list);
        });
        step.run();
        db.write([&](sql::Handle& h) {
            for (const QString& list : lists) {
                const auto rows = h.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE list_id = ?"), {list});
                EXPECT_EQ(counts.count(h, list), *rows->integer()) << step.what << ", list " << list.toStdString();
            }
        });
    }
}

} // namespace
} // namespace tf::server
