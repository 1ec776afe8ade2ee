/*
 * Checks reads apart on a database file in a temporary directory and on one in memory. The fixture
 * fills a new file before each test, and the tests then compare the row counts that overlapping
 * reads and writes see. One test walks a worker and the test thread through a fixed order with a
 * mutex and a condition variable; the others expect nested use to throw.
 */
#include "platform/sql/Database.h"
#include "platform/sql/SqlError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// Its own namespace: the unity build joins this file with the other tests'.
namespace tf::sql::apart_test {
namespace {

constexpr int rowCount = 20;

// An aggregate without GROUP BY gives one row even for an empty table, so the result is
// dereferenced unchecked.
std::int64_t countOf(Handle& h)
{
    return *h.scalar(QStringLiteral("SELECT count(*) FROM items"))->integer();
}

void fill(Database& database)
{
    database.write([](Handle& h) {
        h.execute(QStringLiteral("CREATE TABLE items (n INTEGER NOT NULL)"));
        for (int n = 0; n < rowCount; ++n)
            h.execute(QStringLiteral("INSERT INTO items (n) VALUES (?)"), {static_cast<long long>(n)});
    });
}

// The column has no unique constraint, so each call adds exactly one row.
void insertOne(Handle& h)
{
    h.execute(QStringLiteral("INSERT INTO items (n) VALUES (-1)"));
}

class ReadApartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fill(db);
    }

    QTemporaryDir dir;
    // Declared after dir, whose path it needs, and so closed before the directory is removed.
    Database db{dir.filePath(QStringLiteral("apart.sqlite"))};
};

// A worker's read apart stays open until the window's thread has written and
// read on the database's own connection: neither waits for it, and it keeps
// the state it took.
TEST_F(ReadApartTest, TheConnectionWritesAndReadsWhileAReadApartIsOpen)
{
    std::mutex lock;
    std::condition_variable turn;
    bool counted = false;
    bool windowDone = false;
    bool windowWentOn = false;
    std::int64_t before = -1;
    std::int64_t after = -1;
    std::thread worker([&] {
        db.readApart([&](Handle& h) {
            EXPECT_TRUE(h.isReadOnly());
            // This count comes before the signal, so the write that follows it lands after the
            // read has taken its state.
            before = countOf(h);
            std::unique_lock guard(lock);
            counted = true;
            turn.notify_all();
            // The limit turns a writer held up by this read into a failed expectation instead of a
            // hang.
            windowWentOn = turn.wait_for(guard, std::chrono::seconds(10), [&] { return windowDone; });
            guard.unlock();
            after = countOf(h);
        });
    });
    {
        std::unique_lock guard(lock);
        turn.wait(guard, [&] { return counted; });
    }
    db.write(insertOne);
    const std::int64_t seen = db.read(countOf);
    {
        std::lock_guard guard(lock);
        windowDone = true;
    }
    turn.notify_all();
    worker.join();
    EXPECT_TRUE(windowWentOn);
    EXPECT_EQ(seen, rowCount + 1);
    EXPECT_EQ(before, rowCount);
    EXPECT_EQ(after, rowCount);
    EXPECT_EQ(db.readApart(countOf), rowCount + 1);
}

TEST_F(ReadApartTest, ReadingInsideAnotherReadOrWriteIsRefusedEitherWay)
{
    const std::function<void(Handle&)> nestings[] = {
        [&](Handle&) { db.read(countOf); },
        [&](Handle&) { db.write(insertOne); },
        [&](Handle&) { db.readApart(countOf); },
    };
    // Three inner calls in two outer reads make six pairs.
    for (const auto& inner : nestings) {
        EXPECT_THROW(db.readApart(inner), SqlError);
        EXPECT_THROW(db.read(inner), SqlError);
    }
    // Still 20 rows: no nested insert was kept, and the connection works after the refusals.
    EXPECT_EQ(db.read(countOf), rowCount);
}

TEST(ReadApartInMemoryTest, ReadsTheConnectionItself)
{
    Database db = Database::inMemory();
    fill(db);
    EXPECT_EQ(db.readApart(countOf), rowCount);
    EXPECT_THROW(db.read([&](Handle&) { db.readApart(countOf); }), SqlError);
}

} // namespace
} // namespace tf::sql::apart_test
