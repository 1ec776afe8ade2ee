#include "platform/sql/Database.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace tf::sql {
namespace {

// Commits that are not synced hand the log's copy back to the file to a
// thread of their own: the data reaches the database file all the same,
// and the log is not left to grow without end.
TEST(BackgroundCheckpoint, CommitsThatAreNotSyncedStillReachTheDatabaseFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.sqlite"));
    Database::Options options;
    options.syncEachCommit = false;
    Database db(path, options);
    db.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE blobs (b BLOB)")); });
    EXPECT_EQ(db.read([](Handle& h) { return *h.scalar(QStringLiteral("PRAGMA synchronous"))->integer(); }), 1);

    // Past the log's mark (1000 pages of 4 KiB), one commit at a time.
    const QByteArray blob(64 * 1024, 'x');
    for (int i = 0; i < 80; ++i)
        db.write([&](Handle& h) { h.execute(QStringLiteral("INSERT INTO blobs VALUES (?)"), {blob}); });

    // The copy runs apart from the writer; each later commit may start the
    // next one. A guard against a hang, not a timing check.
    QElapsedTimer guard;
    guard.start();
    while (QFileInfo(path).size() < 4 * 1024 * 1024 && guard.elapsed() < 20000) {
        db.write([&](Handle& h) { h.execute(QStringLiteral("INSERT INTO blobs VALUES (?)"), {QByteArray("y")}); });
        std::this_thread::yield();
    }
    EXPECT_GE(QFileInfo(path).size(), 4 * 1024 * 1024);
    EXPECT_GE(db.read([](Handle& h) { return *h.scalar(QStringLiteral("SELECT count(*) FROM blobs"))->integer(); }),
              80);
}

} // namespace
} // namespace tf::sql
