#include "platform/sql/Database.h"
#include "platform/sql/SqlError.h"
#include "testing/store/FailingDisk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace tf::sql {
namespace {

using testing::FailingDisk;

// A file whose commits skip the disk, on a disk the test controls.
struct FlushedFile {
    FailingDisk disk;
    QTemporaryDir dir;
    Database db{dir.filePath(QStringLiteral("log.sqlite")), [] {
                    Database::Options options;
                    options.syncEachCommit = false;
                    return options;
                }()};
    std::mutex lock;
    std::vector<int> failures;

    FlushedFile()
    {
        db.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE t (x)")); });
        db.onFlushFailure([this](const SqlError& e) {
            std::lock_guard guard(lock);
            failures.push_back(e.code());
        });
    }
    void insert() { db.writeThenFlush([](Handle& h) { h.execute(QStringLiteral("INSERT INTO t VALUES (1)")); }); }
    std::int64_t rows()
    {
        return *db.read([](Handle& h) { return h.scalar(QStringLiteral("SELECT count(*) FROM t")); })->integer();
    }
    std::vector<int> failed()
    {
        std::lock_guard guard(lock);
        return failures;
    }
};

// The writer never waits for the disk: with the disk's syncs held, the
// commit returns and is read at once; the sync follows on the log's own
// thread, and a plain write asks for none.
TEST(LogFlusher, TheLogIsSyncedApartFromTheWriter)
{
    FlushedFile file;
    const int before = file.disk.syncCount();
    file.db.write([](Handle& h) { h.execute(QStringLiteral("INSERT INTO t VALUES (0)")); });
    file.db.waitForFlush();
    EXPECT_EQ(file.disk.syncCount(), before) << "a plain write asks for no sync";

    file.disk.turnSyncs(FailingDisk::Syncs::held);
    file.insert();
    EXPECT_EQ(file.rows(), 2);
    file.disk.turnSyncs(FailingDisk::Syncs::working);
    file.db.waitForFlush();
    EXPECT_GT(file.disk.syncCount(), before);
    EXPECT_TRUE(file.failed().empty());
}

// A failing sync is told once for its run, whatever the disk says; the
// commits stay, and the next one syncs again, told anew after a success.
TEST(LogFlusher, AFailedSyncIsToldOnceAndTheNextCommitSyncsAgain)
{
    FlushedFile file;
    file.disk.turnSyncs(FailingDisk::Syncs::failing);
    for (int i = 0; i < 3; ++i) {
        file.insert();
        file.db.waitForFlush();
    }
    EXPECT_EQ(file.failed(), std::vector<int>{SQLITE_IOERR_FSYNC});
    EXPECT_EQ(file.rows(), 3);

    file.disk.turnSyncs(FailingDisk::Syncs::working);
    const int before = file.disk.syncCount();
    file.insert();
    file.db.waitForFlush();
    EXPECT_GT(file.disk.syncCount(), before) << "retried";
    EXPECT_EQ(file.failed().size(), 1u);

    file.disk.turnSyncs(FailingDisk::Syncs::full);
    file.insert();
    file.db.waitForFlush();
    EXPECT_EQ(file.failed(), (std::vector<int>{SQLITE_IOERR_FSYNC, SQLITE_FULL}));
    EXPECT_EQ(SqlError(file.failed().back(), {}).cause(), SqlError::Cause::diskFull);
    EXPECT_EQ(file.rows(), 5);
}

// Where every commit waits for the disk, or in memory, nothing is synced
// apart and waiting returns at once.
TEST(LogFlusher, WithoutAFlusherAFlushedWriteIsAPlainOne)
{
    const auto check = [](Database db) {
        db.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE t (x)")); });
        db.writeThenFlush([](Handle& h) { h.execute(QStringLiteral("INSERT INTO t VALUES (1)")); });
        db.waitForFlush();
        EXPECT_EQ(*db.read([](Handle& h) { return h.scalar(QStringLiteral("SELECT count(*) FROM t")); })->integer(), 1);
    };
    QTemporaryDir dir;
    check(Database(dir.filePath(QStringLiteral("plain.sqlite"))));
    check(Database::inMemory());
}

} // namespace
} // namespace tf::sql
