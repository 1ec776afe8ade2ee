#include "platform/sql/BackgroundCheckpoint.h"
#include "platform/sql/Database.h"
#include "platform/sql/LogAhead.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>

namespace tf::sql {
namespace {

// A database whose commits wait for the disk and whose log is copied back
// apart, its log's file grown ahead within a bound of `boundBytes`; or,
// without `ahead`, one whose commits skip the disk, left to grow its log.
struct LoggedFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("log.sqlite"));
    int keptBefore = BackgroundCheckpoint::keptLogBytes();
    Database db;

    LoggedFile(bool ahead, int boundBytes) : db(opened(path, ahead, boundBytes))
    {
        db.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE t (n INTEGER, b BLOB)")); });
    }
    ~LoggedFile() { BackgroundCheckpoint::keepLogBytes(keptBefore); }

    static Database opened(const QString& path, bool ahead, int boundBytes)
    {
        BackgroundCheckpoint::keepLogBytes(boundBytes);
        Database::Options options;
        // The server's file, or the program's, whose commits skip the disk.
        options.checkpointApart = ahead;
        options.syncEachCommit = ahead;
        return Database(path, options);
    }
    // A row of about a page, one commit.
    void insert(int n)
    {
        db.write([n](Handle& h) { h.execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {n, QByteArray(3000, 'x')}); });
    }
    std::int64_t logFileBytes() const { return QFileInfo(path + QStringLiteral("-wal")).size(); }
};

// Commits write into the log's file instead of growing it: the file grows
// in a few steps, a few steps ahead of the log at most; without the option
// it grows with nearly every commit.
TEST(LogAhead, CommitsWriteIntoTheFileInsteadOfGrowingIt)
{
    struct Case {
        const char* name;
        bool ahead;
        int boundBytes;
        std::int64_t mostBytes;
    };
    constexpr int commits = 300;
    const int bound = 64 * 1024 * 1024;
    for (const Case c : {Case{"grown ahead", true, bound, 8 * LogAhead::mostStep}, Case{"left to grow", false, bound, bound}}) {
        SCOPED_TRACE(c.name);
        LoggedFile file(c.ahead, c.boundBytes);
        std::set<std::int64_t> sizes;
        for (int i = 0; i < commits; ++i) {
            file.insert(i);
            sizes.insert(file.logFileBytes());
        }
        if (c.ahead)
            EXPECT_LE(sizes.size(), 16u);
        else
            EXPECT_GT(sizes.size(), static_cast<std::size_t>(commits / 2));
        EXPECT_LE(*sizes.rbegin(), c.mostBytes);
    }
}

// What a kill leaves is read whole: a copy of the files taken while the
// database is open (the log's index left behind, as after a crash) holds
// every commit, the zeros past the last frame read as no frames.
TEST(LogAhead, AKilledWritersFilesHoldEveryCommit)
{
    // Below the log's mark, so that no copy back starts it over.
    constexpr int commits = 200;
    LoggedFile file(true, 64 * 1024 * 1024);
    for (int i = 0; i < commits; ++i)
        file.insert(i);
    ASSERT_GT(file.logFileBytes(), LogAhead::leastStep);

    QTemporaryDir copy;
    const QString copied = copy.filePath(QStringLiteral("copy.sqlite"));
    ASSERT_TRUE(QFile::copy(file.path, copied));
    ASSERT_TRUE(QFile::copy(file.path + QStringLiteral("-wal"), copied + QStringLiteral("-wal")));
    Database reopened(copied);
    EXPECT_EQ(reopened.read([](Handle& h) { return *h.scalar(QStringLiteral("PRAGMA integrity_check"))->text(); }),
        QStringLiteral("ok"));
    EXPECT_EQ(reopened.read([](Handle& h) { return *h.scalar(QStringLiteral("SELECT count(*) FROM t"))->integer(); }), commits);
    EXPECT_EQ(reopened.read([](Handle& h) { return *h.scalar(QStringLiteral("SELECT max(n) FROM t"))->integer(); }),
        commits - 1);
}

} // namespace
} // namespace tf::sql
