/*
 * Runs Store against real SQLite databases, either a file in a temporary folder or one held in
 * memory, and checks what callers may rely on: opening, meta values, typed reads, rollback, table
 * constraints, observers and snapshots. Rows go in through RowCoding::insert or raw SQL inside
 * store.write and come back through the Store's own readers, so both directions of the row coding
 * are covered. Tests on the StoreTest fixture start from an empty store of their own, so none
 * depends on what another left behind.
 */
#include "core/store/Store.h"

#include "platform/sql/QueryProfile.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/StoreError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

namespace tf {
namespace {

using sql::Handle;

// Decodes JSON instead of setting fields, so equal ids give equal records and a test can compare a
// fetched record with a second call. The revision is 3 here and 9 in task(), so a revision read
// from the wrong table shows in the number.
ListRecord list(const QString& id)
{
    return ListRecord::decode(JSONValue::object({{"id", id},
                                                 {"revision", 3},
                                                 {"title", "Groceries"},
                                                 {"position", "a0"},
                                                 {"is_inbox", false},
                                                 {"updated_at", "2024-01-02T03:04:05Z"}}));
}

TaskRecord task(const QString& id, const QString& listID)
{
    return TaskRecord::decode(JSONValue::object({{"id", id},
                                                 {"revision", 9},
                                                 {"list_id", listID},
                                                 {"title", "Milk"},
                                                 {"position", "a0"},
                                                 {"starred", false},
                                                 {"completed", false},
                                                 {"updated_at", "2024-01-02T03:04:05Z"}}));
}

TEST(StoreOpenTest, MakesItsFolderAndKeepsDataAcrossOpens)
{
    QTemporaryDir dir;
    // None of the three folders a, b and c exists yet, so opening has to make the whole chain.
    const QString path = dir.filePath(QStringLiteral("a/b/c/store.sqlite"));
    {
        // The inner scope ends the first store before the path is opened again, so the row found
        // later must come from the file.
        Store store(path);
        store.write([](Handle& h) { RowCoding::insert(h, list(QStringLiteral("l1"))); });
    }
    EXPECT_TRUE(QFile::exists(path));
    Store again(path);
    EXPECT_EQ(again.fetch<ListRecord>(QStringLiteral("l1")), list(QStringLiteral("l1")));
}

TEST(StoreOpenTest, AFolderThatCannotBeMadeIsAnErrorAndNoFileAppears)
{
    QTemporaryDir dir;
    // A plain file stands where the path needs a folder, so no folder can be made below it.
    const QString blocker = dir.filePath(QStringLiteral("plain-file"));
    {
        // Leaving this scope closes the file; only its being there matters, so nothing is written
        // to it.
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_THROW(Store(std::optional<QString>(blocker + QStringLiteral("/sub/store.sqlite"))), StoreError);
    EXPECT_FALSE(QFile::exists(blocker + QStringLiteral("/sub")));
}

TEST(StoreOpenTest, InMemoryStoresAreMigratedAndPrivate)
{
    {
        Store a(std::nullopt);
        a.setMeta(QStringLiteral("user_id"), QStringLiteral("u1"));
        EXPECT_EQ(a.currentUserID(), QStringLiteral("u1"));
        // Nothing here creates a table, so the columns of blocks can only come from the migration
        // that opening runs. currentUserID above reads the value stored under the meta key
        // user_id.
        EXPECT_FALSE(a.read([](Handle& h) { return h.columns(QStringLiteral("blocks")); }).isEmpty());
    }
    Store b(std::nullopt);
    EXPECT_EQ(b.currentUserID(), std::nullopt);
}

class StoreTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, and nullopt asks for a store in
    // memory, so each test gets an empty database.
    Store store{std::nullopt};
};

TEST_F(StoreTest, MetaIsSetReplacedAndRemoved)
{
    const QString key = QStringLiteral("k");
    EXPECT_EQ(store.meta(key), std::nullopt);
    store.setMeta(key, QStringLiteral("one"));
    // The key is already taken at this point: a second set must replace the value and not fail on
    // the duplicate.
    store.setMeta(key, QStringLiteral("two"));
    EXPECT_EQ(store.meta(key), QStringLiteral("two"));
    store.setMeta(key, std::nullopt);
    EXPECT_EQ(store.meta(key), std::nullopt);
    // The key is gone by now; removing it again must pass quietly.
    store.setMeta(key, std::nullopt);
}

TEST_F(StoreTest, FetchAndRevisionReadTheTableOfTheType)
{
    store.write([](Handle& h) {
        // The id x is used for the list alone, and the task only points to it through list_id. The
        // lookups below can so tell a search by type and id from a search by id alone.
        RowCoding::insert(h, list(QStringLiteral("x")));
        RowCoding::insert(h, task(QStringLiteral("t"), QStringLiteral("x")));
    });
    EXPECT_EQ(store.revision(EntityType::list, QStringLiteral("x")), 3);
    EXPECT_EQ(store.revision(EntityType::task, QStringLiteral("t")), 9);
    // x exists, but as a list. Asked for as a task or a note it must give none, not the list's 3.
    EXPECT_EQ(store.revision(EntityType::task, QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(store.revision(EntityType::note, QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(store.fetch<TaskRecord>(QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(store.fetch<TaskRecord>(QStringLiteral("t")), task(QStringLiteral("t"), QStringLiteral("x")));
    EXPECT_EQ(store.fetchAll<ListRecord>().size(), 1u);
    EXPECT_TRUE(store.fetchAll<NoteRecord>().empty());
}

TEST_F(StoreTest, AThrowingWriteLeavesNoTrace)
{
    // The first insert and the meta value have both succeeded when the repeated id x makes the
    // last insert throw. Both must be undone with it, and the error must reach the caller.
    EXPECT_THROW(store.write([](Handle& h) {
        RowCoding::insert(h, list(QStringLiteral("x")));
        // The static setMeta takes the handle of the running write, so its value belongs to the
        // same transaction as the inserts.
        Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u"), h);
        RowCoding::insert(h, list(QStringLiteral("x")));
    }),
                 sql::SqlError);
    EXPECT_TRUE(store.fetchAll<ListRecord>().empty());
    EXPECT_EQ(store.currentUserID(), std::nullopt);
}

TEST_F(StoreTest, TheQueueTablesRefuseASecondRowForOneEntity)
{
    for (const char* table : {"pending", "bases"}) {
        const QString insert = QString::fromLatin1(table) == QLatin1String("pending")
            ? QStringLiteral("INSERT INTO pending VALUES ('task', 't1', 'update', 1, 1)")
            : QStringLiteral("INSERT INTO bases VALUES ('task', 't1', '{}')");
        // The first run commits a row for task t1. The same statement in a new write must then be
        // refused by the table itself, as no code of the Store checks it on this path.
        store.write([&](Handle& h) { h.execute(insert); });
        EXPECT_THROW(store.write([&](Handle& h) { h.execute(insert); }), sql::SqlError) << table;
    }
    // This insert leaves out the title and must be refused. The next one differs only by having a
    // title and passes, which shows that the title was the reason.
    EXPECT_THROW(store.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO tasks (id, revision, list_id, position, starred, completed) "
                                 "VALUES ('t', 0, 'l', 'a0', 0, 0)"));
    }),
                 sql::SqlError);
    store.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                                 "VALUES ('t', 0, 'l', 'x', 'a0', 0, 0)"));
    });
    // due_date was not among the inserted columns, and a column left empty reads as no date.
    EXPECT_EQ(store.fetch<TaskRecord>(QStringLiteral("t"))->dueDate, std::nullopt);
}

TEST_F(StoreTest, TheObserverHearsEachChangingCommitOnce)
{
    std::atomic<int> calls = 0;
    StoreObserver observer = store.observe([&] { ++calls; });
    // Registering alone must not call the observer.
    EXPECT_EQ(calls, 0);

    // Three rows in different tables, but one commit, so the count goes up by one and not by
    // three.
    store.write([](Handle& h) {
        RowCoding::insert(h, list(QStringLiteral("l")));
        RowCoding::insert(h, task(QStringLiteral("t"), QStringLiteral("l")));
        Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u"), h);
    });
    EXPECT_EQ(calls, 1);

    (void)store.fetchAll<TaskRecord>();
    (void)store.snapshot();
    // The meta value is written before the throw, yet the rollback means that nothing was
    // committed. With the two plain reads above, the count must stay at 1.
    EXPECT_THROW(store.write([](Handle& h) {
        Store::setMeta(QStringLiteral("k"), QStringLiteral("v"), h);
        throw std::runtime_error("changed my mind");
    }),
                 std::runtime_error);
    EXPECT_EQ(calls, 1);

    // After cancel the observer object still exists, but a commit no longer reaches it.
    observer.cancel();
    store.setMeta(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(calls, 1);

    int second = 0;
    {
        // Here the end of the object's life does the work of cancel. The write of w inside the
        // scope is heard, the write of x after it is not, so the count ends at 1. Each write uses
        // a new value, so each one really changes the row.
        StoreObserver released = store.observe([&] { ++second; });
        store.setMeta(QStringLiteral("k"), QStringLiteral("w"));
    }
    store.setMeta(QStringLiteral("k"), QStringLiteral("x"));
    EXPECT_EQ(second, 1);
}

TEST_F(StoreTest, SnapshotHoldsEverySyncedRecordWithoutServerFields)
{
    EXPECT_TRUE(store.snapshot().empty());
    const auto page = PageRecord::decode(JSONValue::object({{"id", "p1"},
                                                            {"revision", 2},
                                                            {"task_id", "t1"},
                                                            {"list_id", "l1"},
                                                            {"body", "AAE="},
                                                            {"plain_text", "words"},
                                                            {"updated_at", "2024-01-01T00:00:00Z"}}));
    store.write([&](Handle& h) {
        // Roots are not part of the snapshot: this row must leave no key among those checked
        // below.
        h.execute(QStringLiteral("INSERT INTO roots (id, revision) VALUES ('r', 1)"));
        RowCoding::insert(h, list(QStringLiteral("l1")));
        RowCoding::insert(h, task(QStringLiteral("t1"), QStringLiteral("l1")));
        RowCoding::insert(h, page);
    });
    const Store::Snapshot snapshot = store.snapshot();
    std::vector<QString> keys;
    for (const auto& [key, value] : snapshot)
        keys.push_back(key);
    // ElementsAre checks the order too. Keys are built as type/id and come out sorted, so page/p1
    // stands before task/t1 although the task was inserted first.
    EXPECT_THAT(keys, ::testing::ElementsAre("list/l1", "page/p1", "task/t1"));

    for (const auto& [key, value] : snapshot) {
        ASSERT_TRUE(value.isObject());
        // All three are in the JSON the page was decoded from, so their absence is the snapshot's
        // doing.
        for (const char* gone : {"revision", "updated_at", "body"})
            EXPECT_EQ(value.find(QString::fromLatin1(gone)), nullptr) << key.toStdString() << " " << gone;
    }
    EXPECT_EQ(snapshot.at("task/t1").find("kind")->stringValue(), QStringLiteral("todo"));
    // A missing due date is kept as a JSON null and not left out: find must return a value here
    // for isNull to be asked at all.
    EXPECT_TRUE(snapshot.at("task/t1").find("due_date")->isNull());
    EXPECT_EQ(snapshot.at("page/p1").find("plain_text")->stringValue(), QStringLiteral("words"));
}

TEST_F(StoreTest, ABadRowFailsTheSnapshotWithoutAPartialAnswer)
{
    store.write([](Handle& h) {
        RowCoding::insert(h, list(QStringLiteral("l1")));
        // SQLite accepts the text 'many' as a revision, so the write succeeds and the trouble only
        // shows when the row is read.
        h.execute(QStringLiteral("INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                                 "VALUES ('t1', 'many', 'l1', 'x', 'a0', 0, 0)"));
    });
    // The list l1 is readable, but the snapshot must throw and not return it alone.
    EXPECT_THROW(store.snapshot(), sql::SqlError);
}

TEST(QueryProfileTest, TimesStatementsOfAStoreOnFileOnly)
{
    QTemporaryDir dir;
    Store onFile(dir.filePath(QStringLiteral("store.sqlite")));
    Store inMemory(std::nullopt);
    // Taken after both stores are open, so statements run while opening them are not counted. Only
    // the difference is compared, since the totals may already hold counts from earlier tests.
    const auto before = QueryProfile::totals();
    (void)onFile.fetchAll<TaskRecord>();
    (void)inMemory.fetchAll<TaskRecord>();
    // One statement on the file when timing is on; nothing otherwise, and
    // never for the in-memory store.
    EXPECT_EQ(QueryProfile::totals().count - before.count, QueryProfile::enabled() ? 1 : 0);
}

} // namespace
} // namespace tf
