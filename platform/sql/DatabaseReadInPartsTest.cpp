/*
 * Checks that a read in parts gives one result for each part, in part order, all from the state
 * its plan read. The plan returns the number of parts and the part callback then runs for each
 * number from 0. The fixture fills a new file before each test, and where commits must land during
 * a read, a second Database on the same path makes them. Further tests cover the threads the parts
 * run on, failures inside parts, and a table whose columns change between reads.
 */
#include "platform/sql/Database.h"

#include <sqlite3.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tf::sql {
namespace {

// A multiple of partCount, so n from 0 to 89 splits into equal residues of 30 rows.
constexpr int rowCount = 90;
constexpr int partCount = 3;

// The default condition is true for every row, so it counts the whole table.
std::int64_t countOf(Handle& h, const QString& where = QStringLiteral("1"))
{
    return *h.scalar(QStringLiteral("SELECT count(*) FROM items WHERE ") + where)->integer();
}

class ReadInPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fill(db);
    }

    static void fill(Database& database)
    {
        database.write([](Handle& h) {
            h.execute(QStringLiteral("CREATE TABLE items (n INTEGER NOT NULL)"));
            for (int n = 0; n < rowCount; ++n)
                h.execute(QStringLiteral("INSERT INTO items (n) VALUES (?)"), {static_cast<long long>(n)});
        });
    }

    QString path() const { return dir.filePath(QStringLiteral("parts.sqlite")); }

    QTemporaryDir dir;
    // Built from path(), which reads dir, so dir has to be declared first.
    Database db{path()};
};

struct PartResult {
    int part;
    std::thread::id thread;
    std::int64_t rows;
};

// Part i counts the rows with n % 3 = i. A plan given a writable handle returns 0 parts, which the
// callers notice as a result of the wrong size.
std::vector<PartResult> residues(Database& database)
{
    return database.readInParts([](Handle& h) { return h.isReadOnly() ? partCount : 0; },
        [](int part, Handle& h) {
            // arg() leaves the lone % alone, as no digit follows it: part 1 gives "n % 3 = 1".
            return PartResult{part, std::this_thread::get_id(),
                countOf(h, QStringLiteral("n % %1 = %2").arg(partCount).arg(part))};
        });
}

TEST_F(ReadInPartsTest, PartsOfAFileRunOnOtherThreadsAndComeBackInPartOrder)
{
    // The first round pins one reader before the plan and two more after it. That raises
    // readersToPin_ to 3, so the second round pins all three before its plan.
    for (int round = 0; round < 2; ++round) { // the second reuses the readers and their threads
        const std::vector<PartResult> results = residues(db);
        ASSERT_EQ(results.size(), static_cast<std::size_t>(partCount));
        for (int i = 0; i < partCount; ++i) {
            EXPECT_EQ(results[i].part, i);
            EXPECT_EQ(results[i].rows, rowCount / partCount);
            // Compares two truths: part 0 has to run on the calling thread, and parts 1 and 2 must
            // not.
            EXPECT_EQ(results[i].thread == std::this_thread::get_id(), i == 0) << "part " << i;
        }
    }
}

TEST_F(ReadInPartsTest, PartsInMemoryRunOneAfterAnotherOnTheCallingThread)
{
    Database memory = Database::inMemory();
    fill(memory);
    const std::vector<PartResult> results = residues(memory);
    ASSERT_EQ(results.size(), static_cast<std::size_t>(partCount));
    for (int i = 0; i < partCount; ++i) {
        EXPECT_EQ(results[i].rows, rowCount / partCount);
        EXPECT_EQ(results[i].thread, std::this_thread::get_id());
    }
    // A plan of no parts gives an empty result.
    EXPECT_TRUE(memory.readInParts([](Handle&) { return 0; }, [](int, Handle&) { return 1; }).empty());
}

// Another connection to the file, as another process would have, commits
// all the while: every part still reads the state that plan read.
TEST_F(ReadInPartsTest, EveryPartReadsTheStateThatPlanRead)
{
    Database other(path());
    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    std::jthread writer([&] {
        while (!stop.load()) {
            other.write([](Handle& h) { h.execute(QStringLiteral("INSERT INTO items (n) VALUES (-1)")); });
            ++commits;
        }
    });
    // Declared after writer, so it is destroyed first: the flag is set before the jthread's
    // destructor joins. Otherwise an exception from a read would leave that join waiting on a loop
    // that never ends.
    struct Stop {
        std::atomic<bool>& stop;
        ~Stop() { stop.store(true); }
    } stopOnExit{stop};
    std::int64_t last = 0;
    // Each of the other's commits waits for the disk, which on a busy
    // machine takes longer than thirty reads: the reads go on until some
    // came among them.
    for (int round = 0; round < 30 || commits.load() < 3; ++round) {
        std::int64_t planned = 0;
        const std::vector<std::int64_t> seen = db.readInParts(
            [&](Handle& h) {
                planned = countOf(h);
                return partCount;
            },
            [](int, Handle& h) { return countOf(h); });
        for (std::int64_t n : seen)
            EXPECT_EQ(n, planned) << "round " << round;
        // The other connection only inserts, so a smaller count than the last round's would mean
        // that the plan read an older state.
        EXPECT_GE(planned, last);
        last = planned;
    }
    stop.store(true);
    writer.join();
    EXPECT_GT(db.read([](Handle& h) { return countOf(h); }), rowCount);
}

// The first read pins one reader, for the plan; a commit that lands while
// the plan runs leaves no more readers to join at the plan's state, so the
// parts take turns on that one and still read the plan's state.
TEST_F(ReadInPartsTest, ACommitWhileThePlanRunsLeavesThePartsAtThePlansState)
{
    Database other(path());
    std::int64_t planned = 0;
    // Each part writes its own element, so the vector needs no lock.
    std::vector<std::thread::id> threads(partCount);
    const std::vector<std::int64_t> seen = db.readInParts(
        [&](Handle& h) {
            planned = countOf(h);
            // The commit changes the data version, so pinMore returns false and pinned stays 1.
            // With min(3, 1) = 1 reader, a single loop on the calling thread runs parts 0, 1 and
            // 2.
            other.write([](Handle& w) { w.execute(QStringLiteral("INSERT INTO items (n) VALUES (-1)")); });
            return partCount;
        },
        [&](int part, Handle& h) {
            threads[static_cast<std::size_t>(part)] = std::this_thread::get_id();
            return countOf(h);
        });
    EXPECT_EQ(seen, std::vector<std::int64_t>(partCount, planned));
    EXPECT_EQ(threads, std::vector<std::thread::id>(partCount, std::this_thread::get_id()));
    EXPECT_EQ(db.read([](Handle& h) { return countOf(h); }), planned + 1);
}

// The read holds no lock that a writer waits for: another connection
// commits again and again while each part reads, and every part still reads
// the state that plan read.
TEST_F(ReadInPartsTest, AnotherConnectionCommitsWhileThePartsRead)
{
    Database other(path());
    std::mutex lock;
    std::condition_variable committed;
    int commits = 0;
    bool writerGaveUp = false; // it waited out its busy timeout
    std::atomic<bool> stop{false};
    std::jthread writer([&] {
        while (!stop.load()) {
            bool committedOne = true;
            try {
                other.write([](Handle& h) { h.execute(QStringLiteral("INSERT INTO items (n) VALUES (-1)")); });
            } catch (const SqlError&) {
                committedOne = false;
            }
            {
                // The parts read both values under this lock in their wait condition, so a change
                // cannot slip in between their check and their sleep.
                std::lock_guard guard(lock);
                commits += committedOne ? 1 : 0;
                writerGaveUp = !committedOne;
            }
            // Also sent after a failed write, so that waiting parts stop at once instead of
            // sitting out their time limit.
            committed.notify_all();
            if (!committedOne)
                return;
        }
    });
    struct Stop {
        std::atomic<bool>& stop;
        ~Stop() { stop.store(true); }
    } stopOnExit{stop};
    struct Seen {
        bool writerCommitted;
        std::int64_t rows;
    };
    std::int64_t planned = 0;
    const std::vector<Seen> seen = db.readInParts(
        [&](Handle& h) {
            planned = countOf(h);
            return partCount;
        },
        [&](int, Handle& h) {
            std::unique_lock guard(lock);
            // Counted from the part's own start: a part that begins at 5 commits waits for 8, so
            // the three it needs were all recorded while its reader was pinned.
            const int start = commits;
            committed.wait_for(
                guard, std::chrono::seconds(20), [&] { return writerGaveUp || commits >= start + 3; });
            // The wait also ends on a timeout or when the writer gives up, so the outcome is
            // worked out again while the lock is held.
            const bool wrote = !writerGaveUp && commits >= start + 3;
            // Released before the count, so the writer and the other parts can go on while this
            // one reads.
            guard.unlock();
            return Seen{wrote, countOf(h)};
        });
    EXPECT_FALSE(writerGaveUp);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].writerCommitted) << "part " << i;
        EXPECT_EQ(seen[i].rows, planned) << "part " << i;
    }
}

TEST_F(ReadInPartsTest, AFailingPartFailsTheReadOnceEveryPartHasEnded)
{
    struct Case {
        const char* what;
        int code;
        std::function<void(int, Handle&)> part;
    };
    const Case cases[] = {
        {"a bad statement", SQLITE_ERROR,
         [](int part, Handle& h) {
             if (part == 1)
                 h.query(QStringLiteral("SELECT * FROM missing"));
         }},
        {"a read of the same database inside a part", SQLITE_MISUSE,
         [this](int part, Handle&) {
             // Parts 0 and 2 fail and part 1 succeeds. The mark that refuses the nested read is
             // kept per thread, so this tries it on the calling thread and on another. The failure
             // of the lowest part, 0, is the one rethrown.
             if (part != 1)
                 db.read([](Handle&) {});
         }},
    };
    for (const Case& c : cases) {
        std::atomic<int> ended{0};
        try {
            db.readInParts([](Handle&) { return partCount; },
                [&](int part, Handle& h) {
                    // The destructor counts the part whether it returns or throws, so the total
                    // reaches 3 only when every part was run to its end.
                    struct Ended {
                        std::atomic<int>& n;
                        ~Ended() { ++n; }
                    } end{ended};
                    c.part(part, h);
                    return part;
                });
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.primaryCode(), c.code) << c.what << ": " << e.what();
        }
        EXPECT_EQ(ended.load(), partCount) << c.what;
    }
    // The readers must have been let go after the failures: this new row, with 0 % 3 = 0, has to
    // show in part 0, making 31.
    db.write([](Handle& h) { h.execute(QStringLiteral("INSERT INTO items (n) VALUES (0)")); });
    EXPECT_EQ(residues(db)[0].rows, rowCount / partCount + 1);
}

TEST_F(ReadInPartsTest, PartsSeeATableAsItIsNow)
{
    const auto shapes = [&] {
        return db.readInParts(
            [](Handle&) { return partCount; }, [](int, Handle& h) { return h.columns(QStringLiteral("items")); });
    };
    for (const QStringList& columns : shapes())
        EXPECT_EQ(columns, QStringList({"n"}));
    // The ALTER runs on the database's own connection, while each reader keeps its own table
    // shapes. The readers see the new column because pin() forgets those shapes before each read.
    db.write([](Handle& h) { h.execute(QStringLiteral("ALTER TABLE items ADD COLUMN extra TEXT")); });
    for (const QStringList& columns : shapes())
        EXPECT_EQ(columns, QStringList({"n", "extra"}));
}

} // namespace
} // namespace tf::sql
