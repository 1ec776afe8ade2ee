/*
 * Exercises Database, Handle and Observation against SQLite, mostly on files in temporary folders,
 * and checks results, SqlError codes and what observers are told. The DatabaseTest cases start
 * from three empty tables, change them in write closures and look at the outcome in later
 * closures. The DatabaseOpenTest cases build their own databases, since they deal with opening,
 * locking and privacy. Several tests run a table of labelled cases in a loop, and in the write
 * count test each case starts from the counts the one before it left.
 */
#include "platform/sql/Database.h"

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>
#include <thread>

namespace tf::sql {
namespace {

using ::testing::ElementsAre;

// GoogleTest builds a new fixture for each test, so every test has its own folder and file and
// starts with empty tables.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.write([](Handle& h) {
            // The tables cover three kinds of key: a text key beside a hidden rowid, an integer
            // key that is the rowid itself, and a table with no rowid, which SQLite's update hook
            // does not report.
            h.executeScript(QStringLiteral("CREATE TABLE items (id TEXT PRIMARY KEY NOT NULL, n INTEGER, r REAL, "
                                           "t TEXT, b BLOB, flag BOOLEAN);"
                                           "CREATE TABLE other (id INTEGER PRIMARY KEY, note TEXT);"
                                           "CREATE TABLE third (k TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID;"));
        });
    }

    // Opens a read of its own, so call it outside any closure on db: a read inside a write is
    // refused. The name is joined into the text because SQL cannot bind a table name.
    int count(const QString& table)
    {
        return static_cast<int>(db.read([&](Handle& h) {
            // count(*) gives one row with an integer even for an empty table, so both optionals
            // hold a value.
            return *h.scalar(QStringLiteral("SELECT count(*) FROM ") + table)->integer();
        }));
    }

    // Must stay declared before db, whose initializer asks it for the path. Destruction runs in
    // reverse, so db goes before the folder is removed.
    QTemporaryDir dir;
    Database db{dir.filePath(QStringLiteral("test.sqlite"))};
};

TEST_F(DatabaseTest, ValuesRoundTripByColumnNameWithPositionalAndNamedArguments)
{
    // The explicit length keeps the leading zero byte, which would otherwise end the string at
    // once. 0xff is not valid UTF-8, so a detour through text would show.
    const QByteArray bytes("\x00\x01\xff", 3);
    db.write([&](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO items (id, n, r, t, b, flag) VALUES (?, ?, ?, ?, ?, ?)"),
                  {"a", 42LL, 2.5, QStringLiteral("héllo ☃"), bytes, true});
        // Names work with or without the colon. Positional arguments fill only the "?" marks, in
        // order, so the empty text goes to t and false to flag although :id and :n stand before
        // them. Leaving out r makes it NULL.
        h.execute(QStringLiteral("INSERT INTO items (id, n, t, b, flag) VALUES (:id, :n, ?, :b, ?)"),
                  {named("id", "b"), named(":n", Value()), QString(), named("b", QByteArray()), false});
    });
    const auto rows = db.read([](Handle& h) { return h.query(QStringLiteral("SELECT * FROM items ORDER BY id")); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("id"), "a");
    EXPECT_EQ(rows[0].integer("n"), 42);
    EXPECT_DOUBLE_EQ(rows[0].real("r"), 2.5);
    EXPECT_EQ(rows[0].text("t"), QStringLiteral("héllo ☃"));
    EXPECT_EQ(rows[0].blob("b"), bytes);
    EXPECT_TRUE(rows[0].boolean("flag"));

    // n was bound to an empty Value and r was not inserted at all; both come back as NULL and read
    // as nullopt, whichever kind is asked for.
    EXPECT_EQ(rows[1].optionalInteger("n"), std::nullopt);
    EXPECT_EQ(rows[1].optionalText("r"), std::nullopt);
    // An empty text and an empty blob stay values, not NULL.
    EXPECT_EQ(rows[1].optionalText("t"), QString(""));
    ASSERT_TRUE(rows[1].optionalBlob("b").has_value());
    EXPECT_TRUE(rows[1].blob("b").isEmpty());
    EXPECT_FALSE(rows[1].boolean("flag"));
}

TEST_F(DatabaseTest, StrictDecodingRefusesWrongKindsNullsAndUnknownColumns)
{
    db.write([](Handle& h) {
        // The values are picked so that a lenient reader would succeed: SQLite itself would
        // convert '7' to an integer and 7 to text. It also stores 2 in a BOOLEAN column without
        // complaint. r and b stay NULL.
        h.execute(QStringLiteral("INSERT INTO items (id, n, t, flag) VALUES ('x', 7, '7', 2)"));
    });
    // The Row is a value of its own, so the cases can decode it after the read closure has ended.
    const Row row = *db.read([](Handle& h) { return h.queryOne(QStringLiteral("SELECT * FROM items")); });
    struct Case {
        const char* what;
        std::function<void()> read;
    };
    const Case cases[] = {
        {"text as integer", [&] { (void)row.integer("t"); }},
        {"integer as text", [&] { (void)row.text("n"); }},
        {"null as required text", [&] { (void)row.text("r"); }},
        {"null as required integer", [&] { (void)row.integer("b"); }},
        {"integer as blob", [&] { (void)row.blob("n"); }},
        {"boolean other than 0 or 1", [&] { (void)row.boolean("flag"); }},
        {"unknown column", [&] { (void)row.text("missing"); }},
    };
    // ADD_FAILURE does not throw, so an accepted case is noted and the loop goes on to the next.
    for (const auto& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.code(), SQLITE_MISMATCH) << c.what;
        }
    }
}

TEST_F(DatabaseTest, ArgumentsMustMatchThePlaceholders)
{
    // In order: too few, too many, a name left unbound, a wrong name, a name given twice, and a
    // name the statement has no placeholder for.
    const std::pair<const char*, Arguments> cases[] = {
        {"SELECT ?, ?", {1}},
        {"SELECT ?", {1, 2}},
        {"SELECT :me", {}},
        {"SELECT :me", {named("you", 1)}},
        {"SELECT :me", {named("me", 1), named("me", 2)}},
        {"SELECT ?", {1, named("extra", 2)}},
    };
    // The first case's text is used again after the loop with 5 and 6. It must then answer 5, not
    // the 1 offered in the failed attempt.
    for (const auto& [sql, args] : cases) {
        EXPECT_THROW(db.read([&](Handle& h) { h.query(QString::fromLatin1(sql), args); }), SqlError) << sql;
    }
    // A statement whose arguments failed does not poison the cache.
    EXPECT_EQ(*db.read([](Handle& h) { return h.scalar(QStringLiteral("SELECT ?, ?"), {5, 6}); })->integer(), 5);
}

TEST_F(DatabaseTest, WriteRollsBackWhenTheClosureThrows)
{
    // Both tables get a row before the throw, so a rollback that covered just one of them would
    // show. The closure's exception reaches the caller with its own type.
    EXPECT_THROW(db.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('a')"));
        h.execute(QStringLiteral("INSERT INTO other (note) VALUES ('b')"));
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(count("items"), 0);
    EXPECT_EQ(count("other"), 0);

    // A constraint failure inside the closure rolls back the whole write too.
    EXPECT_THROW(db.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('a')"));
        // By default a constraint failure makes SQLite undo the failing statement alone. The first
        // 'a' would survive if write() did not roll back the transaction itself.
        h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('a')"));
    }),
                 SqlError);
    EXPECT_EQ(count("items"), 0);

    // write() hands back the closure's result. The key 'a' is accepted now because neither earlier
    // attempt left it behind.
    const int answer = db.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('a')"));
        return 7;
    });
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(count("items"), 1);
}

TEST_F(DatabaseTest, MisuseIsRefused)
{
    struct Case {
        const char* what;
        int code;
        std::function<void()> run;
    };
    // The script "SELECT 1; DROP TABLE other;" shows that a script is checked statement by
    // statement: the first passes as read-only and the second is refused. The nested cases call
    // the same Database again from inside its own write.
    const Case cases[] = {
        {"insert in a read", SQLITE_READONLY,
         [&] { db.read([](Handle& h) { h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('z')")); }); }},
        {"DDL in a read", SQLITE_READONLY,
         [&] { db.read([](Handle& h) { h.executeScript(QStringLiteral("SELECT 1; DROP TABLE other;")); }); }},
        {"commit inside a write", SQLITE_MISUSE,
         [&] { db.write([](Handle& h) { h.execute(QStringLiteral("COMMIT")); }); }},
        {"savepoint inside a write", SQLITE_MISUSE,
         [&] { db.write([](Handle& h) { h.executeScript(QStringLiteral("SAVEPOINT x")); }); }},
        {"write inside a write", SQLITE_MISUSE, [&] { db.write([&](Handle&) { db.write([](Handle&) {}); }); }},
        {"read inside a write", SQLITE_MISUSE, [&] { db.write([&](Handle&) { db.read([](Handle&) {}); }); }},
        {"two statements where one is expected", SQLITE_MISUSE,
         [&] { db.read([](Handle& h) { h.query(QStringLiteral("SELECT 1; SELECT 2")); }); }},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.primaryCode(), c.code) << c.what << ": " << e.what();
        }
    }
    // A refusal has to come without effect: items is still empty, and other, which one case tried
    // to drop, still has its columns.
    EXPECT_EQ(count("items"), 0);
    EXPECT_EQ(db.read([](Handle& h) { return h.columns(QStringLiteral("other")); }), QStringList({"id", "note"}));

    Handle* kept = nullptr;
    db.read([&](Handle& h) { kept = &h; });
    EXPECT_THROW(kept->changes(), SqlError);
}

TEST_F(DatabaseTest, ColumnsFollowTheTableAndCachedStatementsSeeSchemaChanges)
{
    EXPECT_THAT(db.read([](Handle& h) { return h.columns(QStringLiteral("items")); }),
                ElementsAre("id", "n", "r", "t", "b", "flag"));
    // An unknown table gives an empty list, not an error. Handle::columns binds the name as an
    // argument, so the quote and the DROP in the next check are just part of a name that no table
    // has.
    EXPECT_TRUE(db.read([](Handle& h) { return h.columns(QStringLiteral("nothing")); }).isEmpty());
    EXPECT_TRUE(db.read([](Handle& h) { return h.columns(QStringLiteral("items\"; DROP TABLE items; --")); })
                    .isEmpty());

    // The text is the same on each call, so a cached statement is reused while the table changes
    // beneath it, and its "*" has to be expanded anew.
    const auto names = [&] {
        return db.read([](Handle& h) { return h.query(QStringLiteral("SELECT * FROM other")); });
    };
    db.write([](Handle& h) { h.execute(QStringLiteral("INSERT INTO other (note) VALUES ('x')")); });
    EXPECT_EQ(names().at(0).columnNames(), QStringList({"id", "note"}));
    db.write([](Handle& h) { h.execute(QStringLiteral("ALTER TABLE other ADD COLUMN extra TEXT")); });
    EXPECT_EQ(names().at(0).columnNames(), QStringList({"id", "note", "extra"}));
    // Same count, another name: the row must not keep the old one.
    db.write([](Handle& h) { h.execute(QStringLiteral("ALTER TABLE other RENAME COLUMN note TO memo")); });
    // The stored 'x' outlives the rename but is found only under the new name. Comparing the
    // number of columns, 3 before and after, could not reveal this change.
    const Row renamed = names().at(0);
    EXPECT_EQ(renamed.columnNames(), QStringList({"id", "memo", "extra"}));
    EXPECT_EQ(renamed.text("memo"), "x");
    EXPECT_FALSE(renamed.has("note"));
}

// Table shapes are kept between reads; a shape change, by statement or by
// script, and a rolled back one are both seen.
TEST_F(DatabaseTest, KeptTableShapesFollowChangesAndRollbacks)
{
    // Handle::columns answers from the kept list when there is one, so each call after a change
    // shows whether that list was dropped.
    const auto columns = [&] { return db.read([](Handle& h) { return h.columns(QStringLiteral("other")); }); };
    EXPECT_EQ(columns(), QStringList({"id", "note"}));
    db.write([](Handle& h) { h.execute(QStringLiteral("ALTER TABLE other ADD COLUMN extra TEXT")); });
    EXPECT_EQ(columns(), QStringList({"id", "note", "extra"}));
    // Takes the script path, which drops the kept lists by itself before it runs anything.
    db.write([](Handle& h) { h.executeScript(QStringLiteral("ALTER TABLE other DROP COLUMN extra;")); });
    EXPECT_EQ(columns(), QStringList({"id", "note"}));
    EXPECT_THROW(db.write([](Handle& h) {
        h.execute(QStringLiteral("ALTER TABLE other ADD COLUMN doomed TEXT"));
        // Reading the columns here caches a list that includes "doomed". The rollback has to drop
        // that list, or the last check would report a column that no longer exists.
        EXPECT_EQ(h.columns(QStringLiteral("other")), QStringList({"id", "note", "doomed"}));
        throw std::runtime_error("undo the step");
    }),
        std::runtime_error);
    EXPECT_EQ(columns(), QStringList({"id", "note"}));
}

// A count that stays the same while the table may have changed lets a
// cache of its rows serve stale rows: each way a table's rows can change
// under a connection must move it, and nothing else may.
TEST_F(DatabaseTest, WriteCountsMoveWithEveryWayTheRowsCanChange)
{
    // The trigger watches t alone, so an update of n leaves moves untouched. The temporary table
    // and trigger belong to this connection, and the second connection opened below does not see
    // them.
    db.write([](Handle& h) {
        h.executeScript(QStringLiteral("CREATE TEMP TABLE moves (n INTEGER);"
                                       "INSERT INTO moves VALUES (0);"
                                       "CREATE TEMP TRIGGER items_moved AFTER UPDATE OF t ON main.items"
                                       " BEGIN UPDATE moves SET n = n + 1; END;"));
        h.execute(QStringLiteral("INSERT INTO items (id, t) VALUES ('a', 'x')"));
    });
    // Hides the fixture's count(): this one gives the write count of a table, not its number of
    // rows.
    auto count = [&](const char* table) {
        return db.read([&](Handle& h) { return h.writeCount(QString::fromLatin1(table)); });
    };
    // The first call for a table starts its count, so both are asked before any case runs.
    std::uint64_t items = count("items");
    std::uint64_t moves = count("moves");
    struct Case {
        const char* what;
        std::function<void()> step;
        // Whether each count must differ from its value after the previous case.
        bool itemsMove;
        bool movesMove;
    };
    // A second connection to the same file, to commit changes that db does not make itself.
    Database other(dir.filePath(QStringLiteral("test.sqlite")));
    // items holds one row, so the update of t writes that row and, through the trigger, the one
    // row of moves. The last two cases write only to other, yet both counts must move, because a
    // rollback or a foreign commit counts for each table.
    const std::vector<Case> cases{
        {"a read", [&] { db.read([](Handle& h) { h.query(QStringLiteral("SELECT * FROM items")); }); }, false, false},
        {"a write to another table", [&] { db.write([](Handle& h) { h.execute(QStringLiteral("INSERT INTO other (note) VALUES ('n')")); }); },
            false, false},
        {"an update of a column the trigger skips", [&] { db.write([](Handle& h) { h.execute(QStringLiteral("UPDATE items SET n = 2")); }); },
            true, false},
        {"an update the trigger watches, through the trigger",
            [&] { db.write([](Handle& h) { h.execute(QStringLiteral("UPDATE items SET t = 'y'")); }); }, true, true},
        {"a rolled back write",
            [&] {
                EXPECT_THROW(db.write([](Handle& h) {
                    h.execute(QStringLiteral("INSERT INTO other (note) VALUES ('n')"));
                    throw std::runtime_error("undone");
                }),
                    std::runtime_error);
            },
            true, true},
        {"another connection's commit",
            [&] { other.write([](Handle& h) { h.execute(QStringLiteral("INSERT INTO other (note) VALUES ('o')")); }); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.step();
        const std::uint64_t itemsNow = count("items");
        const std::uint64_t movesNow = count("moves");
        // Only a difference is asked for, not its size, so a step may move a count by more than
        // one.
        EXPECT_EQ(itemsNow != items, c.itemsMove);
        EXPECT_EQ(movesNow != moves, c.movesMove);
        // The new values become the base for the next case; without this, one move would make
        // later quiet cases look like moves.
        items = itemsNow;
        moves = movesNow;
    }
    // Within one write, the count moves as the rows are written.
    db.write([&](Handle& h) {
        // The count is asked through h, since a db.read() in here would be refused as nested.
        const std::uint64_t before = h.writeCount(QStringLiteral("moves"));
        h.execute(QStringLiteral("UPDATE items SET t = 'z'"));
        EXPECT_NE(h.writeCount(QStringLiteral("moves")), before);
    });
}

TEST_F(DatabaseTest, ObserversHearCommitsThatChangedRowsOnly)
{
    std::atomic<int> calls = 0;
    Observation watch = db.observe([&] { ++calls; });
    // Registering alone does not call the handler.
    EXPECT_EQ(calls, 0);

    db.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('a')"));
        h.execute(QStringLiteral("INSERT INTO other (note) VALUES ('b')"));
        h.execute(QStringLiteral("INSERT INTO third (k) VALUES ('c')"));
    });
    // Three tables changed in one commit make one call, not three.
    EXPECT_EQ(calls, 1);

    // None of these three may call the observer: a read, an update that matches no row, and a
    // write that is rolled back.
    db.read([](Handle& h) { h.query(QStringLiteral("SELECT * FROM items")); });
    db.write([](Handle& h) { h.execute(QStringLiteral("UPDATE items SET n = 1 WHERE id = 'none'")); });
    EXPECT_THROW(db.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('z')"));
        throw std::runtime_error("no");
    }),
                 std::runtime_error);
    EXPECT_EQ(calls, 1);

    // A whole-table delete and a table without row ids still count as changes.
    db.write([](Handle& h) { h.execute(QStringLiteral("DELETE FROM other")); });
    // Without a WHERE, SQLite can empty a table without visiting its rows, and then its update
    // hook stays silent.
    EXPECT_EQ(calls, 2);
    // The 'c' row comes from the first write, so this delete does change a row, in the table
    // without a rowid.
    db.write([](Handle& h) { h.execute(QStringLiteral("DELETE FROM third WHERE k = 'c'")); });
    EXPECT_EQ(calls, 3);

    watch.cancel();
    db.write([](Handle& h) { h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('d')")); });
    EXPECT_EQ(calls, 3);
}

TEST_F(DatabaseTest, WithoutChangedRowsObserversStillHearEveryChangingCommit)
{
    Database::Options options;
    options.changedRows = false;
    Database plain(dir.filePath(QStringLiteral("plain.sqlite")), options);
    // With row tracking off, asking for the changed rows is refused at registration.
    EXPECT_THROW(plain.observeRows([](const ChangedRows&) {}), SqlError);
    int calls = 0;
    const Observation watch = plain.observe([&] { ++calls; });
    plain.write([](Handle& h) {
        h.executeScript(QStringLiteral("CREATE TABLE items (id TEXT PRIMARY KEY NOT NULL, n INTEGER);"
                                       "INSERT INTO items (id, n) VALUES ('a', 1), ('b', 2);"));
    });
    plain.write([](Handle& h) { h.execute(QStringLiteral("UPDATE items SET n = n + 1")); });
    plain.write([](Handle& h) { h.execute(QStringLiteral("UPDATE items SET n = 0 WHERE id = 'none'")); });
    plain.write([](Handle& h) { h.execute(QStringLiteral("DELETE FROM items WHERE id = 'a'")); });
    // The script, the update and the delete give one call each; the update that matches nothing
    // gives none. For the value below, 'b' goes from 2 to 3 and 'a' is deleted, which leaves 3.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(plain.read([](Handle& h) { return *h.scalar(QStringLiteral("SELECT n FROM items"))->integer(); }), 3);
}

// What a rolled-back write or an earlier commit touched is never told again.
TEST_F(DatabaseTest, EachCommitsObserversHearItsOwnRowsAlone)
{
    using Rows = std::map<std::string, std::set<std::string>>;
    // One entry per call, so the comparison at the end also checks how many calls there were.
    std::vector<Rows> heard;
    const Observation watch = db.observeRows([&](const ChangedRows& rows) {
        // Added before the ids are read, so a call that named no rows would still show up, as an
        // empty map.
        Rows& told = heard.emplace_back();
        for (auto [table, ids] : rows.firstColumns.asKeyValueRange()) {
            for (const QString& id : ids)
                told[table.toStdString()].insert(id.toStdString());
        }
    });
    db.write([](Handle& h) { h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('a'), ('b')")); });
    // Touches 'x' and 'a' and is undone. Had they been kept, the next commit would tell of 'a',
    // 'b' and 'x' instead of 'b' alone.
    EXPECT_THROW(db.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('x')"));
        h.execute(QStringLiteral("UPDATE items SET n = 1 WHERE id = 'a'"));
        throw std::runtime_error("undone");
    }),
                 std::runtime_error);
    db.read([](Handle& h) { h.query(QStringLiteral("SELECT * FROM items")); });
    db.write([](Handle& h) { h.execute(QStringLiteral("UPDATE items SET n = 2 WHERE id = 'b'")); });
    db.write([](Handle& h) { h.execute(QStringLiteral("DELETE FROM items WHERE id = 'a'")); });

    // Three commits, three entries. The last names 'a' although the row is gone by then.
    EXPECT_EQ(heard, (std::vector<Rows>{{{"items", {"a", "b"}}}, {{"items", {"b"}}}, {{"items", {"a"}}}}));
}

TEST_F(DatabaseTest, ObserversStopWhenReleasedOrCancelledFromTheirHandler)
{
    // The trigger logs each updated row whose statement sets n, so the size of log tells how many
    // updates took hold.
    db.write([](Handle& h) {
        h.executeScript(QStringLiteral("CREATE TABLE log (what TEXT);"
                                       "CREATE TRIGGER items_log AFTER UPDATE OF n ON items BEGIN "
                                       "INSERT INTO log (what) VALUES (new.id); END;"));
        h.execute(QStringLiteral("INSERT INTO items (id, n) VALUES ('a', 1)"));
    });
    int released = 0;
    int selfCancelled = 0;
    int kept = 0;
    {
        // Destroyed at the end of this scope, before any write, so its handler must stay at zero
        // calls.
        Observation gone = db.observe([&] { ++released; });
    }
    // Declared apart from the assignment so that the handler can refer to it and cancel it while
    // being called.
    Observation self;
    self = db.observe([&] {
        ++selfCancelled;
        self.cancel();
    });
    Observation stay = db.observe([&] { ++kept; });

    // Setting n to itself still writes the row, so this commit counts as a change: kept reaches 2
    // after both updates, while the self-cancelled handler stays at 1.
    db.write([](Handle& h) { h.execute(QStringLiteral("UPDATE items SET n = n WHERE id = 'a'")); });
    db.write([](Handle& h) { h.execute(QStringLiteral("UPDATE items SET n = 2 WHERE id = 'a'")); });
    EXPECT_EQ(released, 0);
    EXPECT_EQ(selfCancelled, 1);
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(count("log"), 2);
}

TEST_F(DatabaseTest, AFailingObserverDoesNotUndoTheCommitOrSilenceOthers)
{
    int calls = 0;
    Observation bad = db.observe([] { throw std::runtime_error("observer broke"); });
    Observation good = db.observe([&] { ++calls; });
    // The write returns normally although an observer throws: the exception does not reach the
    // writer, and the row stays committed.
    db.write([](Handle& h) { h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('a')")); });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(count("items"), 1);
}

TEST_F(DatabaseTest, StatementTimerReportsTheClosuresStatementsOnly)
{
    std::vector<std::chrono::nanoseconds> times;
    QStringList texts;
    db.setStatementTimer([&](std::chrono::nanoseconds t, QByteArrayView sql) {
        times.push_back(t);
        // Copies the text, because a QByteArrayView does not own the bytes it points to.
        texts.push_back(QString::fromUtf8(sql));
    });
    db.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('a')"));
        h.execute(QStringLiteral("INSERT INTO items (id) VALUES ('b')"));
    });
    db.read([](Handle& h) { h.query(QStringLiteral("SELECT * FROM items")); });
    // Two inserts and one query; the statements that begin and end the transactions are not
    // reported.
    EXPECT_EQ(times.size(), 3u);
    for (auto t : times)
        EXPECT_GE(t.count(), 0);
    EXPECT_EQ(texts, QStringList({QStringLiteral("INSERT INTO items (id) VALUES ('a')"),
                         QStringLiteral("INSERT INTO items (id) VALUES ('b')"), QStringLiteral("SELECT * FROM items")}));

    db.setStatementTimer(nullptr);
    db.read([](Handle& h) { h.query(QStringLiteral("SELECT * FROM items")); });
    EXPECT_EQ(times.size(), 3u);
}

TEST_F(DatabaseTest, ConcurrentWritersAreSerialised)
{
    constexpr int perThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it; the rest is shared by
        // reference, which holds since the threads are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                db.write([&](Handle& h) {
                    // The next id comes from the count, so reading and inserting must be one step.
                    // If two writers both saw 10 rows, both would insert id 11 and the primary key
                    // would refuse one. 4 threads with 200 writes each end at 800 rows.
                    const auto n = *h.scalar(QStringLiteral("SELECT count(*) FROM other"))->integer();
                    h.execute(QStringLiteral("INSERT INTO other (id, note) VALUES (?, ?)"),
                              {static_cast<long long>(n + 1), QString::number(t)});
                });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(count("other"), 4 * perThread);
}

TEST(DatabaseOpenTest, AFileThatIsNotADatabaseIsRefusedAndLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    // 40 bytes repeated 200 times make 8000, well beyond SQLite's 100-byte header. An empty file
    // would not do, since SQLite accepts it as a new database.
    const QByteArray content = QByteArray("this is not a database, just some words\n").repeated(200);
    {
        // The inner scope closes the file, so its content is written out before the database is
        // opened.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    try {
        Database db(path);
        FAIL() << "opened";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.primaryCode(), SQLITE_NOTADB);
        EXPECT_TRUE(e.message().contains(path)) << e.what();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
    // SQLite keeps its write-ahead log in a file of this name; the failed open must not leave one
    // behind.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

TEST(DatabaseOpenTest, AMissingFolderOrEmptyPathIsAnError)
{
    QTemporaryDir dir;
    // SQLite creates a missing file but not a missing folder. For an empty path it would open a
    // private temporary database, so that refusal has to come from Database.
    EXPECT_THROW(Database(dir.filePath(QStringLiteral("no/such/folder/x.sqlite"))), SqlError);
    EXPECT_THROW(Database{QString()}, SqlError);
}

TEST(DatabaseOpenTest, ALockedFileFailsWithBusyWhenNoTimeoutIsSet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("busy.sqlite"));
    Database::Options noWait;
    // No waiting at all. Both writers run on this one thread, so the first cannot release its lock
    // while the second waits.
    noWait.busyTimeout = std::nullopt;
    Database first(path, noWait);
    Database second(path, noWait);
    first.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE t (x)")); });
    // Nesting is allowed here because the inner write goes to another Database object with its own
    // connection.
    first.write([&](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        try {
            second.write([](Handle& h2) { h2.execute(QStringLiteral("INSERT INTO t VALUES (2)")); });
            ADD_FAILURE() << "second writer got in";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.primaryCode(), SQLITE_BUSY) << e.what();
        }
    });
    // Only the first writer's row is there: its commit went through after the inner failure was
    // caught.
    EXPECT_EQ(*second.read([](Handle& h) { return h.scalar(QStringLiteral("SELECT count(*) FROM t")); })->integer(),
              1);
}

// Another connection holds the write lock for `held`; a writer with
// `timeout` waits for it, and gets in or gives up with SQLITE_BUSY, never
// before its timeout.
TEST(DatabaseOpenTest, AWriterWaitsForAnotherConnectionsLockUpToItsTimeout)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::chrono::milliseconds held;
        std::chrono::milliseconds timeout;
        bool getsIn;
    };
    // In the first case the lock is freed after 300 ms, well within 10 s. In the second the writer
    // gives up after 300 ms while the lock is held for 1500 ms.
    const Case cases[] = {
        {"released within the timeout", 300ms, 10s, true},
        {"held past the timeout", 1500ms, 300ms, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wait.sqlite"));
        Database first(path);
        first.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE t (x)")); });
        Database::Options waiting;
        waiting.busyTimeout = c.timeout;
        Database second(path, waiting);
        std::promise<void> holding;
        std::thread holder([&] {
            first.write([&](Handle& h) {
                h.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
                // Signalled after the insert, so the write lock is already held when the main
                // thread starts its clock.
                holding.set_value();
                std::this_thread::sleep_for(c.held);
            });
        });
        holding.get_future().wait();
        const auto start = std::chrono::steady_clock::now();
        bool gotIn = false;
        try {
            second.write([](Handle& h) { h.execute(QStringLiteral("INSERT INTO t VALUES (2)")); });
            gotIn = true;
        } catch (const SqlError& e) {
            EXPECT_EQ(e.primaryCode(), SQLITE_BUSY) << e.what();
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        // Joined before counting, so that the holder's commit is in. In the second case the
        // waiting writer gives up long before that.
        holder.join();
        EXPECT_EQ(gotIn, c.getsIn);
        // The holder's sleep may begin a little before the clock does, hence the 50 ms of slack:
        // both cases must wait at least 250 ms. There is no upper limit, so a slow machine does
        // not fail the test.
        EXPECT_GE(waited, std::min(c.held, c.timeout) - 50ms);
        EXPECT_EQ(*second.read([](Handle& h) { return h.scalar(QStringLiteral("SELECT count(*) FROM t")); })->integer(),
                  c.getsIn ? 2 : 1);
    }
}

TEST(DatabaseOpenTest, InMemoryDatabasesArePrivate)
{
    Database a = Database::inMemory();
    Database b = Database::inMemory();
    EXPECT_TRUE(a.isInMemory());
    a.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE t (x)")); });
    // The table made in one closure is seen in the next, so the in-memory database lasts as long
    // as its object, while b knows nothing of it.
    EXPECT_EQ(a.read([](Handle& h) { return h.columns(QStringLiteral("t")); }), QStringList({"x"}));
    EXPECT_TRUE(b.read([](Handle& h) { return h.columns(QStringLiteral("t")); }).isEmpty());
}

} // namespace
} // namespace tf::sql
