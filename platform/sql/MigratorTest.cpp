/*
 * Checks the order, the bookkeeping and the failure behaviour of Migrator against real SQLite
 * databases, in memory except where one has to be reopened. The shared chain comes from
 * threeSteps(), whose steps write their names into a caller's list. That list shows what was
 * attempted, while Migrator::applied() shows what was recorded; comparing the two tells an undone
 * step from one that never started.
 */
#include "platform/sql/Migrator.h"

#include "platform/sql/MigrationError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::sql {
namespace {

// Three steps named so that text order, number order and registration order
// all differ.
Migrator threeSteps(QStringList* ran, bool failThird = false)
{
    // The steps keep the pointer ran, so the list must outlive the Migrator. A name is appended
    // before the SQL runs and stays there even when the step is undone.
    Migrator m;
    m.add(QStringLiteral("v2 b"), [ran](Handle& h) {
        ran->append(QStringLiteral("v2 b"));
        h.execute(QStringLiteral("CREATE TABLE b (x TEXT)"));
    });
    m.add(QStringLiteral("v10 a"), [ran](Handle& h) {
        ran->append(QStringLiteral("v10 a"));
        h.execute(QStringLiteral("CREATE TABLE a (x TEXT)"));
    });
    m.add(QStringLiteral("v1 c"), [ran, failThird](Handle& h) {
        ran->append(QStringLiteral("v1 c"));
        h.execute(QStringLiteral("CREATE TABLE c (x TEXT)"));
        // Needs table b, so this step only works after "v2 b".
        h.execute(QStringLiteral("INSERT INTO b (x) VALUES ('from c')"));
        if (failThird)
            h.execute(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
    });
    return m;
}

bool hasTable(Database& db, const QString& table)
{
    return !db.read([&](Handle& h) { return h.columns(table); }).isEmpty();
}

TEST(MigratorTest, RunsEachStepOnceInRegistrationOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.sqlite"));
    const QStringList order{"v2 b", "v10 a", "v1 c"};
    QStringList ran;
    {
        Database db(path);
        EXPECT_EQ(threeSteps(&ran).run(db), order);
        EXPECT_EQ(Migrator::applied(db), order);
    }
    EXPECT_EQ(ran, order);

    // The second Database opens the same file after the first has closed, so the empty result must
    // come from the records on disk.
    ran.clear();
    Database again(path);
    EXPECT_TRUE(threeSteps(&ran).run(again).isEmpty());
    EXPECT_TRUE(ran.isEmpty());
}

TEST(MigratorTest, AMissingStepBetweenAppliedOnesIsRunWithTheRestAfterIt)
{
    Database db = Database::inMemory();
    QStringList ran;
    Migrator partial;
    partial.add(QStringLiteral("v2 b"), [](Handle& h) { h.execute(QStringLiteral("CREATE TABLE b (x TEXT)")); });
    // The table is named c0, yet the identifier matches "v1 c": only the identifier decides, so
    // the step of threeSteps() is skipped.
    partial.add(QStringLiteral("v1 c"), [](Handle& h) { h.execute(QStringLiteral("CREATE TABLE c0 (x TEXT)")); });
    partial.run(db);

    EXPECT_EQ(threeSteps(&ran).run(db), QStringList({"v10 a"}));
    EXPECT_EQ(ran, QStringList({"v10 a"}));
    EXPECT_EQ(Migrator::applied(db), QStringList({"v2 b", "v1 c", "v10 a"}));
}

TEST(MigratorTest, AFailingStepIsUndoneAndStopsTheRun)
{
    Database db = Database::inMemory();
    QStringList ran;
    try {
        threeSteps(&ran, true).run(db);
        FAIL() << "no error";
    } catch (const MigrationError& e) {
        EXPECT_EQ(e.reason(), MigrationError::Reason::StepFailed);
        EXPECT_EQ(e.step(), "v1 c");
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_table"))) << e.what();
    }
    EXPECT_EQ(Migrator::applied(db), QStringList({"v2 b", "v10 a"}));
    EXPECT_FALSE(hasTable(db, QStringLiteral("c")));
    // Step "v1 c" had inserted a row into b before it failed; zero rows show that the undo covers
    // changes to older tables too.
    EXPECT_EQ(*db.read([](Handle& h) { return h.scalar(QStringLiteral("SELECT count(*) FROM b")); })->integer(), 0);

    ran.clear();
    EXPECT_EQ(threeSteps(&ran).run(db), QStringList({"v1 c"}));
}

TEST(MigratorTest, AFirstStepFailingOnAForeignDatabaseLeavesItAsItWas)
{
    Database db = Database::inMemory();
    // Table b exists already, so CREATE TABLE b in the first step fails, after the record table
    // was made in the same transaction.
    db.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE b (x TEXT)")); });
    QStringList ran;
    EXPECT_THROW(threeSteps(&ran).run(db), MigrationError);
    EXPECT_EQ(ran, QStringList({"v2 b"}));
    EXPECT_FALSE(hasTable(db, Migrator::recordTable));
    EXPECT_TRUE(Migrator::applied(db).isEmpty());
}

TEST(MigratorTest, ADatabaseWithUnknownStepsIsRefusedBeforeAnythingRuns)
{
    Database db = Database::inMemory();
    Migrator newer;
    newer.add(QStringLiteral("v2 b"), [](Handle& h) { h.execute(QStringLiteral("CREATE TABLE b (x TEXT)")); });
    newer.add(QStringLiteral("v99 future"), [](Handle&) {});
    newer.run(db);

    QStringList ran;
    try {
        threeSteps(&ran).run(db);
        FAIL() << "no error";
    } catch (const MigrationError& e) {
        EXPECT_EQ(e.reason(), MigrationError::Reason::UnknownSteps);
        // "v2 b" is known and "v10 a" is still due, but the unknown identifier alone stops the
        // run, so table a must not appear.
        EXPECT_EQ(e.step(), "v99 future");
    }
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(hasTable(db, QStringLiteral("a")));
}

TEST(MigratorTest, APrefixIsTheChainOfAnOlderVersion)
{
    Database db = Database::inMemory();
    QStringList ran;
    const Migrator all = threeSteps(&ran);
    // The shorter chain applies two steps, and the full one then finds only the third missing.
    EXPECT_EQ(all.prefix(2).run(db), QStringList({"v2 b", "v10 a"}));
    EXPECT_EQ(all.run(db), QStringList({"v1 c"}));
    EXPECT_TRUE(all.prefix(0).identifiers().isEmpty());
    EXPECT_EQ(all.prefix(99).identifiers(), all.identifiers());
}

TEST(MigratorTest, AnIdentifierCannotBeRegisteredTwice)
{
    Migrator m;
    m.add(QStringLiteral("v1"), [](Handle&) {});
    EXPECT_THROW(m.add(QStringLiteral("v1"), [](Handle&) {}), SqlError);
}

} // namespace
} // namespace tf::sql
