#include "platform/sql/BackgroundCheckpoint.h"
#include "platform/sql/BackgroundCheckpointTesting.h"
#include "platform/sql/Database.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/SyncWatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace tf::sql {
namespace {

// Whether a hooked writer's commits start rounds, as the program's do, or
// only tell the log's size, for a test that runs its round itself: a round
// started beside it would share its connection.
enum class Rounds { started, runByTheTest };

// A writer on a new database in the write-ahead log's mode, with a table t,
// that tells `checkpoint` after each commit how many pages the log holds;
// `setUp` runs before the table is made. Null when it cannot be opened.
sqlite3* hookedWriter(const QString& path, BackgroundCheckpoint& checkpoint, const QByteArray& setUp = {},
                      const char* fileLayer = nullptr, Rounds rounds = Rounds::started)
{
    sqlite3* writer = nullptr;
    const QByteArray made = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; " + setUp + "; CREATE TABLE t (x)";
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &writer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        fileLayer) != SQLITE_OK ||
        sqlite3_exec(writer, made.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "the writer could not be opened: " << sqlite3_errmsg(writer);
        sqlite3_close(writer);
        return nullptr;
    }
    if (rounds == Rounds::started) {
        sqlite3_wal_hook(writer, [](void* to, sqlite3*, const char*, int pages) {
            static_cast<BackgroundCheckpoint*>(to)->logGrew(pages);
            return SQLITE_OK;
        }, &checkpoint);
    } else {
        sqlite3_wal_hook(writer, [](void* to, sqlite3*, const char*, int pages) {
            BackgroundCheckpointTesting::logHolds(*static_cast<BackgroundCheckpoint*>(to), pages);
            return SQLITE_OK;
        }, &checkpoint);
    }
    return writer;
}

// One row of about a page, committed under the writers' turn.
void insertOnTurn(sqlite3* writer, BackgroundCheckpoint& checkpoint)
{
    const auto turn = checkpoint.writerTurn();
    EXPECT_EQ(sqlite3_exec(writer, "INSERT INTO t VALUES (randomblob(4000))", nullptr, nullptr, nullptr), SQLITE_OK);
}

// Commits that are not synced hand the log's copy back to the file to a
// thread of their own, and so do synced ones when asked: the data reaches
// the database file all the same, and the log is not left to grow without end.
TEST(BackgroundCheckpoint, CommitsStillReachTheDatabaseFile)
{
    struct Case {
        bool syncEachCommit;
        bool checkpointApart;
        int level;
    };
    constexpr int normal = 1, full = 2;
    for (const Case c : {Case{false, false, normal}, Case{true, true, full}}) {
        SCOPED_TRACE(c.syncEachCommit ? "synced commits" : "commits not synced");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.sqlite"));
        Database::Options options;
        options.syncEachCommit = c.syncEachCommit;
        options.checkpointApart = c.checkpointApart;
        Database db(path, options);
        db.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE blobs (b BLOB)")); });
        EXPECT_EQ(db.read([](Handle& h) { return *h.scalar(QStringLiteral("PRAGMA synchronous"))->integer(); }), c.level);
        // No commit copies the log itself.
        EXPECT_EQ(db.read([](Handle& h) { return *h.scalar(QStringLiteral("PRAGMA wal_autocheckpoint"))->integer(); }), 0);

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
}

// Commits that never stop, with another connection always reading: a passive
// copy never leaves the log free to start over, so a round now and then
// makes it, and past the mark not every commit starts a round of its own.
TEST(BackgroundCheckpoint, SteadyWritesWithAReaderKeepTheLogBounded)
{
    struct Case {
        const char* name;
        bool syncEachCommit;
        bool checkpointApart;
    };
    for (const Case c : {Case{"commits not synced", false, false}, Case{"synced commits", true, true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("steady.sqlite"));
        Database::Options options;
        options.syncEachCommit = c.syncEachCommit;
        options.checkpointApart = c.checkpointApart;
        Database db(path, options);
        db.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE blobs (b BLOB)")); });

        std::atomic<bool> stop = false;
        std::atomic<int> reads = 0;
        std::thread reader([&] {
            Database other(path);
            while (!stop) {
                other.read([](Handle& h) { h.scalar(QStringLiteral("SELECT max(rowid) FROM blobs")); });
                ++reads;
            }
        });
        while (reads == 0)
            std::this_thread::yield();

        const int roundsBefore = BackgroundCheckpointTesting::roundsStarted();
        const int openedBefore = BackgroundCheckpointTesting::connectionsOpened();
        QElapsedTimer clock;
        clock.start();
        // About 24,000 pages in all: well past the mark at which the log
        // must start over.
        constexpr int commits = 4000;
        const QByteArray blob(16 * 1024, 'x');
        qint64 largestLog = 0;
        for (int i = 0; i < commits; ++i) {
            db.write([&](Handle& h) { h.execute(QStringLiteral("INSERT INTO blobs VALUES (?)"), {blob}); });
            largestLog = std::max(largestLog, QFileInfo(path + QStringLiteral("-wal")).size());
        }
        const qint64 elapsed = clock.elapsed();
        const int rounds = BackgroundCheckpointTesting::roundsStarted() - roundsBefore;
        stop = true;
        reader.join();

        // The round that makes it start over may begin past the mark, well
        // past it where other work holds the machine's cores; a log that never
        // started over would hold every commit, some 24,000 pages.
        EXPECT_LT(largestLog, qint64(BackgroundCheckpoint::restartPages) * 4096 * 2);
        EXPECT_GE(rounds, 1);
        EXPECT_LE(rounds, elapsed / BackgroundCheckpoint::pause.count() + 2) << "in " << elapsed << " ms";
        // The rounds keep one connection, and it holds the log of none.
        EXPECT_EQ(BackgroundCheckpointTesting::connectionsOpened() - openedBefore, 1) << "over " << rounds << " rounds";
        EXPECT_EQ(db.read([](Handle& h) { return *h.scalar(QStringLiteral("SELECT count(*) FROM blobs"))->integer(); }),
                  commits);
    }
}

// The log's checkpoint sequence, which its header counts up each time it
// starts over.
quint32 logSequence(const QString& path)
{
    QFile log(path + QStringLiteral("-wal"));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = log.read(16);
    if (head.size() < 16)
        return 0;
    const auto* b = reinterpret_cast<const uchar*>(head.constData()) + 12;
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

// The rows of `path` as a kill would leave its files: a copy without the
// shared index, so that opening it reads the log again.
int rowsAfterAKill(const QString& path)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("killed.sqlite"));
    if (!QFile::copy(path, copy) || !QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal")))
        return -1;
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open(QFile::encodeName(copy).constData(), &db) == SQLITE_OK) {
        sqlite3_exec(db, "SELECT count(*) FROM t", [](void* to, int, char** values, char**) {
            *static_cast<int*>(to) = std::atoi(values[0]);
            return 0;
        }, &rows, nullptr);
    }
    sqlite3_close(db);
    return rows;
}

// Once the log starts over, its file is cut back to what the process keeps
// of a log: by default 4 MiB, or all of it when it keeps more. Those that
// keep more are the server's, whose commits wait for the disk; a round may
// empty the log of commits that skip it.
TEST(BackgroundCheckpoint, TheLogsFileIsCutBackToWhatTheDatabaseKeeps)
{
    struct Case {
        const char* name;
        int keptLogBytes;
        bool syncEachCommit;
        bool keepsAll;
    };
    constexpr int mebibyte = 1024 * 1024;
    for (const Case c : {Case{"by default", 4 * mebibyte, false, false},
                         Case{"by default, synced commits", 4 * mebibyte, true, false},
                         Case{"keeping 64 MiB, synced commits", 64 * mebibyte, true, true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.sqlite"));
        Database::Options options;
        options.syncEachCommit = c.syncEachCommit;
        options.checkpointApart = true;
        BackgroundCheckpoint::keepLogBytes(c.keptLogBytes);
        Database db(path, options);
        BackgroundCheckpoint::keepLogBytes(4 * mebibyte);
        db.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE blobs (b BLOB)")); });
        // Some 6 MiB of log: past the mark, and past the default's size. A
        // reader from before keeps the rounds from starting it over meanwhile.
        sqlite3* early = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &early), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(early, "BEGIN; SELECT count(*) FROM blobs", nullptr, nullptr, nullptr), SQLITE_OK);
        const QByteArray blob(64 * 1024, 'x');
        for (int i = 0; i < 96; ++i)
            db.write([&](Handle& h) { h.execute(QStringLiteral("INSERT INTO blobs VALUES (?)"), {blob}); });
        const qint64 grown = QFileInfo(path + QStringLiteral("-wal")).size();
        sqlite3_exec(early, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(early);
        ASSERT_GT(grown, 5 * mebibyte);

        // Small commits until one starts the log over. A guard against a
        // hang, not a timing check.
        const quint32 before = logSequence(path);
        QElapsedTimer guard;
        guard.start();
        while (logSequence(path) == before && guard.elapsed() < 20000) {
            db.write([&](Handle& h) { h.execute(QStringLiteral("INSERT INTO blobs VALUES (?)"), {QByteArray("y")}); });
            std::this_thread::yield();
        }
        ASSERT_NE(logSequence(path), before) << "the log never started over";
        const qint64 kept = QFileInfo(path + QStringLiteral("-wal")).size();
        if (c.keepsAll)
            EXPECT_GE(kept, grown);
        else
            EXPECT_LE(kept, qint64(c.keptLogBytes));
    }
}

// Pages of `file` from `from` on that the system holds in its cache.
int cachedPagesFrom(const QString& file, qint64 from)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    const qint64 size = QFileInfo(file).size();
    void* map = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return -1;
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident(static_cast<std::size_t>((size + page - 1) / page));
    ::mincore(map, static_cast<std::size_t>(size), resident.data());
    ::munmap(map, static_cast<std::size_t>(size));
    return static_cast<int>(std::count_if(resident.begin() + from / page, resident.end(),
                                          [](unsigned char r) { return (r & 1) != 0; }));
}

// A round that copied the whole log lets the cache of its file past the kept
// size go, so the writer that starts the log over and cuts the file back has
// little to free; what the log keeps stays readable all the same.
TEST(BackgroundCheckpoint, AWholeCopyLetsTheCacheOfTheLogPastTheKeptSizeGo)
{
    constexpr int mebibyte = 1024 * 1024;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cache.sqlite"));
    // SQLite's own connection, so that no round of ours runs beside the test's.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &writer), SQLITE_OK);
    sqlite3_exec(writer, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE blobs (b BLOB)",
                 nullptr, nullptr, nullptr);
    const QByteArray blob(64 * 1024, 'x');
    for (int i = 0; i < 96; ++i) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(writer, "INSERT INTO blobs VALUES (?)", -1, &insert, nullptr);
        sqlite3_bind_blob(insert, 1, blob.constData(), static_cast<int>(blob.size()), SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
    }
    const QString log = path + QStringLiteral("-wal");
    const qint64 kept = BackgroundCheckpoint::keptLogBytes();
    ASSERT_GT(QFileInfo(log).size(), kept + mebibyte);
    ASSERT_GT(cachedPagesFrom(log, kept), 0) << "the log just written is in the cache";

    sqlite3* rounds = nullptr;
    const BackgroundCheckpoint::Outcome outcome =
        BackgroundCheckpointTesting::runRound(rounds, QFile::encodeName(path), false);
    sqlite3_close_v2(rounds);
    ASSERT_TRUE(outcome.copiedAll);
    EXPECT_EQ(cachedPagesFrom(log, kept), 0);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(writer, "SELECT count(*) FROM blobs", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 96);
    sqlite3_finalize(count);
    sqlite3_close_v2(writer);
}

// Where commits skip the disk, a write that asks for it still waits: the
// level is the connection's and must be back to skipping for the next one.
TEST(BackgroundCheckpoint, OnlyASyncedWriteWaitsForTheDisk)
{
    QTemporaryDir dir;
    Database::Options options;
    options.syncEachCommit = false;
    Database db(dir.filePath(QStringLiteral("log.sqlite")), options);
    const auto level = [&] { return *db.read([](Handle& h) { return h.scalar(QStringLiteral("PRAGMA synchronous")); })->integer(); };
    const auto insert = [](Handle& h) { h.execute(QStringLiteral("INSERT INTO t VALUES (1)")); };
    db.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE t (x)")); });

    constexpr int normal = 1, full = 2;
    EXPECT_EQ(level(), normal);
    db.writeSynced(insert);
    EXPECT_EQ(level(), full);
    db.writeSynced(insert);
    EXPECT_EQ(level(), full);
    db.write(insert);
    EXPECT_EQ(level(), normal);

    // A synced write that fails leaves the level as it set it, and the next
    // plain write sets it back.
    EXPECT_THROW(db.writeSynced([](Handle& h) { h.execute(QStringLiteral("INSERT INTO missing VALUES (1)")); }), SqlError);
    db.write(insert);
    EXPECT_EQ(level(), normal);
    EXPECT_EQ(*db.read([](Handle& h) { return h.scalar(QStringLiteral("SELECT count(*) FROM t")); })->integer(), 4);
}

// Where every commit waits anyway, a synced write changes nothing.
TEST(BackgroundCheckpoint, ASyncedWriteOnAFileThatSyncsEveryCommitKeepsItsLevel)
{
    QTemporaryDir dir;
    Database db(dir.filePath(QStringLiteral("plain.sqlite")));
    db.writeSynced([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE t (x)")); });
    EXPECT_EQ(*db.read([](Handle& h) { return h.scalar(QStringLiteral("PRAGMA synchronous")); })->integer(), 2);
}

// Where every commit waits, an unsynced write's commit does not, and the
// next plain write waits again; syncLog leaves the rows all there.
TEST(BackgroundCheckpoint, AnUnsyncedWriteOnAFileThatSyncsEveryCommitSkipsTheDiskOnce)
{
    QTemporaryDir dir;
    Database db(dir.filePath(QStringLiteral("plain.sqlite")));
    auto level = [&] { return *db.read([](Handle& h) { return h.scalar(QStringLiteral("PRAGMA synchronous")); })->integer(); };
    db.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE t (x)")); });
    db.writeUnsynced([](Handle& h) { h.execute(QStringLiteral("INSERT INTO t VALUES (1)")); });
    EXPECT_EQ(level(), 1);
    // From another connection as well: no other checkpoint holds the log.
    EXPECT_TRUE(Database(dir.filePath(QStringLiteral("plain.sqlite"))).syncLog());
    EXPECT_TRUE(db.syncLog());
    db.write([](Handle& h) { h.execute(QStringLiteral("INSERT INTO t VALUES (2)")); });
    EXPECT_EQ(level(), 2);
    EXPECT_EQ(*db.read([](Handle& h) { return h.scalar(QStringLiteral("SELECT count(*) FROM t")); })->integer(), 2);
}

// Past the mark at which the log must start over, a reader keeps the last
// commits from being copied: no round holds the writer for them, as the
// log is not yet past that mark by an eighth. Once the reader leaves, a
// round that copied the whole log holds the writer, and the log starts over.
TEST(BackgroundCheckpoint, ARoundHoldsTheWriterOnlyOnceAllWasCopied)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.sqlite"));
    Database::Options options;
    options.checkpointApart = true;
    Database db(path, options);
    db.write([](Handle& h) { h.execute(QStringLiteral("CREATE TABLE blobs (b BLOB)")); });
    const auto reader = [&] {
        sqlite3* r = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &r), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(r, "BEGIN; SELECT count(*) FROM blobs", nullptr, nullptr, nullptr), SQLITE_OK);
        return r;
    };
    const auto leave = [](sqlite3* r) {
        sqlite3_exec(r, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(r);
    };
    const auto write = [&](const QByteArray& blob) {
        db.write([&](Handle& h) { h.execute(QStringLiteral("INSERT INTO blobs VALUES (?)"), {blob}); });
    };
    // The log grows past the mark with nothing copied: an early reader holds it.
    sqlite3* early = reader();
    const QByteArray chunk(BackgroundCheckpoint::pages * 4096, 'x');
    for (int i = 0; i < BackgroundCheckpoint::restartPages / BackgroundCheckpoint::pages; ++i)
        write(chunk);
    const int heldBefore = BackgroundCheckpointTesting::writerHeld();
    // A later reader, and a commit after it before the early one leaves: no
    // pass can copy the whole log from now on.
    sqlite3* late = reader();
    write("y");
    leave(early);
    // Rounds come at each commit.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(BackgroundCheckpoint::pause * 2);
        write("y");
    }
    EXPECT_EQ(BackgroundCheckpointTesting::writerHeld(), heldBefore);
    leave(late);

    const quint32 sequence = logSequence(path);
    QElapsedTimer guard;
    guard.start();
    while (logSequence(path) == sequence && guard.elapsed() < 20000) {
        std::this_thread::sleep_for(BackgroundCheckpoint::pause * 2);
        write("z");
    }
    EXPECT_NE(logSequence(path), sequence);
    EXPECT_GT(BackgroundCheckpointTesting::writerHeld(), heldBefore);
}

// A round that starts the log over holds the writer; a commit that came
// during the round's pass would be left for the held call, which would copy
// it and sync both files while the writer waits. Neither writer waits so:
// the round holds it under its turn only once a pass left nothing, and its
// held call copies and syncs nothing. For a writer whose commits skip the
// disk the round cuts the log's file back and begins it again, not the
// writer's next commit. Either way the log starts over at the next commit.
TEST(BackgroundCheckpoint, AWriterThatSkipsTheDiskNeverWaitsForTheHeldCallsSyncs)
{
    using Writers = BackgroundCheckpoint::Writers;
    struct Case {
        const char* name;
        Writers writers;
        bool heldSyncs;
        bool cutByTheRound;
    };
    constexpr int kept = 16 * 1024;
    for (const Case c : {Case{"writers that skip the disk", Writers::skipTheDisk, false, true},
                         Case{"writers that wait for it", Writers::waitForTheDisk, false, false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("turns.sqlite"));
        BackgroundCheckpoint checkpoint(path, c.writers);
        sqlite3* writer = hookedWriter(path, checkpoint, "PRAGMA synchronous = NORMAL");
        ASSERT_NE(writer, nullptr);
        const auto write = [&] { insertOnTurn(writer, checkpoint); };
        for (int i = 0; i < 20; ++i)
            write();

        SyncWatch& watch = SyncWatch::instance();
        watch.heldSyncs = 0;
        watch.heldLogSyncs = 0;
        watch.atSync = write;
        const int keptBefore = BackgroundCheckpoint::keptLogBytes();
        BackgroundCheckpoint::keepLogBytes(kept);
        BackgroundCheckpointTesting::openRoundsThrough(SyncWatch::name);
        const BackgroundCheckpoint::Outcome outcome = BackgroundCheckpointTesting::startOver(checkpoint);
        BackgroundCheckpointTesting::openRoundsThrough(nullptr);
        BackgroundCheckpoint::keepLogBytes(keptBefore);
        ASSERT_FALSE(watch.atSync) << "no commit came during a pass";
        EXPECT_TRUE(outcome.copiedAll);
        // Held, a round that begins the emptied log syncs its new header, as
        // the writer's next commit would have: nothing else.
        const int heldDatabaseSyncs = watch.heldSyncs - watch.heldLogSyncs;
        EXPECT_EQ(heldDatabaseSyncs > 0, c.heldSyncs) << heldDatabaseSyncs << " syncs of the database file, held";
        if (!c.heldSyncs) {
            EXPECT_LE(watch.heldLogSyncs, 1) << watch.heldLogSyncs << " syncs of the log, held";
        }
        EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size() <= kept, c.cutByTheRound);
        // Killed before the next commit, the database reads as it was.
        EXPECT_EQ(rowsAfterAKill(path), 21);

        // The next commit starts the log over: under a new header, or in a
        // log emptied by the round.
        const quint32 sequence = logSequence(path);
        write();
        const qint64 afresh = 32 + 4 * (4096 + 24);
        EXPECT_TRUE(logSequence(path) != sequence || QFileInfo(path + QStringLiteral("-wal")).size() <= afresh);
        sqlite3_close(writer);
    }
}

// The first commit to a log that starts afresh writes its header and syncs
// it, even at the lower level. A round that empties the log begins it
// again itself, so that the writer's next commit syncs nothing, and its
// commit leaves what is read as it was, before and after a kill. So does a
// round past the log's mark that copied it whole with no commit since.
TEST(BackgroundCheckpoint, AWriterThatSkipsTheDiskDoesNotSyncTheHeaderOfALogARoundEmptied)
{
    for (const bool pastTheMark : {false, true}) {
        SCOPED_TRACE(pastTheMark ? "past the log's mark" : "below it");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("header.sqlite"));
        SyncWatch& watch = SyncWatch::instance();
        BackgroundCheckpoint checkpoint(path, BackgroundCheckpoint::Writers::skipTheDisk);
        sqlite3* writer
            = hookedWriter(path, checkpoint, "PRAGMA synchronous = NORMAL; PRAGMA user_version = 7", SyncWatch::name);
        ASSERT_NE(writer, nullptr);
        const auto write = [&] { insertOnTurn(writer, checkpoint); };
        for (int i = 0; i < 20; ++i)
            write();
        const auto read = [&](const char* sql) {
            QByteArray value;
            sqlite3_exec(writer, sql, [](void* to, int, char** values, char**) {
                *static_cast<QByteArray*>(to) += values[0];
                return 0;
            }, &value, nullptr);
            return value;
        };
        const QByteArray schema = read("SELECT group_concat(sql) FROM sqlite_master");

        const BackgroundCheckpoint::Outcome outcome = pastTheMark
            ? BackgroundCheckpointTesting::startOverPastTheMark(checkpoint, false)
            : BackgroundCheckpointTesting::startOver(checkpoint);
        ASSERT_TRUE(outcome.copiedAll);
        EXPECT_EQ(rowsAfterAKill(path), 20);
        watch.syncs = 0;
        write();
        EXPECT_EQ(watch.syncs, 0) << "syncs in the writer's first commit after the log started over";
        EXPECT_EQ(rowsAfterAKill(path), 21);
        EXPECT_EQ(read("PRAGMA user_version"), "7");
        EXPECT_EQ(read("SELECT group_concat(sql) FROM sqlite_master"), schema);
        EXPECT_EQ(read("SELECT count(*) FROM t"), "21");
        sqlite3_close(writer);
    }
}

// A round that would start the log over while a synced write is in
// progress waits for that write's turn to end, not for the writer's lock,
// which it gives up on after restartWait: long work keeps that lock longer,
// and the log grew without end. The next commit starts the log over.
TEST(BackgroundCheckpoint, ARoundWaitsForTheTurnOfASyncedWriteInProgress)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in-progress.sqlite"));
    BackgroundCheckpoint checkpoint(path, BackgroundCheckpoint::Writers::waitForTheDisk);
    sqlite3* writer = hookedWriter(path, checkpoint);
    ASSERT_NE(writer, nullptr);
    const auto insert = [&] {
        EXPECT_EQ(sqlite3_exec(writer, "INSERT INTO t VALUES (randomblob(4000))", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    for (int i = 0; i < 20; ++i) {
        const auto turn = checkpoint.writerTurn();
        insert();
    }

    std::promise<void> begun;
    std::thread inProgress([&] {
        const auto turn = checkpoint.writerTurn();
        EXPECT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        insert();
        begun.set_value();
        std::this_thread::sleep_for(BackgroundCheckpoint::restartWait * 4);
        EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    });
    begun.get_future().wait();
    BackgroundCheckpointTesting::startOver(checkpoint);
    inProgress.join();

    const quint32 sequence = logSequence(path);
    {
        const auto turn = checkpoint.writerTurn();
        insert();
    }
    EXPECT_NE(logSequence(path), sequence);
    EXPECT_EQ(rowsAfterAKill(path), 22);
    sqlite3_close(writer);
}

// A round holds a writer that waits for the disk with pages left to copy
// only when the log is pressed past its mark, and only with as many as a
// pass leaves under steady writes: more came during a slow pass, and the
// held call that copied them kept the writer for as long. Those the round
// copies in another pass first, and then holds it with none left.
TEST(BackgroundCheckpoint, APressedRoundHoldsASyncedWriterWithAtMostAPassLeft)
{
    struct Case {
        const char* name;
        bool pressed;
        int pagesDuringThePass;
        bool heldSyncs;
    };
    const Case cases[] = {
        {"pressed, a few pages came", true, 100, true},
        {"pressed, more than a pass's worth came", true, BackgroundCheckpoint::pages + 100, false},
        {"not pressed, a few pages came", false, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pressed.sqlite"));
        BackgroundCheckpoint checkpoint(path, BackgroundCheckpoint::Writers::waitForTheDisk);
        sqlite3* writer = hookedWriter(path, checkpoint, {}, nullptr, Rounds::runByTheTest);
        ASSERT_NE(writer, nullptr);
        const auto write = [&](int pages) {
            const auto turn = checkpoint.writerTurn();
            const QByteArray insert = "INSERT INTO t VALUES (randomblob(" + QByteArray::number(pages * 4000) + "))";
            EXPECT_EQ(sqlite3_exec(writer, insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        };
        for (int i = 0; i < 20; ++i)
            write(1);

        SyncWatch& watch = SyncWatch::instance();
        watch.heldSyncs = 0;
        watch.atSync = [&] { write(c.pagesDuringThePass); };
        BackgroundCheckpointTesting::openRoundsThrough(SyncWatch::name);
        const BackgroundCheckpoint::Outcome outcome = BackgroundCheckpointTesting::startOver(checkpoint, c.pressed);
        BackgroundCheckpointTesting::openRoundsThrough(nullptr);
        ASSERT_FALSE(watch.atSync) << "no commit came during a pass";
        EXPECT_TRUE(outcome.copiedAll);
        EXPECT_EQ(watch.heldSyncs > 0, c.heldSyncs) << watch.heldSyncs << " syncs while the writer was held";
        EXPECT_EQ(rowsAfterAKill(path), 21);
        sqlite3_close(writer);
    }
}

// On a slow disk commits come during each of a round's passes, and no other
// round starts until it ends. A round begun below the log's mark, whose log
// is pressed past it meanwhile, starts the log over as one begun past it
// would, rather than leaving it to grow until the next round.
TEST(BackgroundCheckpoint, ALogPressedPastItsMarkDuringARoundStartsOverInThatRound)
{
    using Writers = BackgroundCheckpoint::Writers;
    for (const Writers writers : {Writers::skipTheDisk, Writers::waitForTheDisk}) {
        SCOPED_TRACE(writers == Writers::skipTheDisk ? "writers that skip the disk" : "writers that wait for it");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slow.sqlite"));
        BackgroundCheckpoint checkpoint(path, writers);
        sqlite3* writer = hookedWriter(path, checkpoint, "PRAGMA synchronous = NORMAL", nullptr, Rounds::runByTheTest);
        ASSERT_NE(writer, nullptr);
        for (int i = 0; i < 20; ++i)
            insertOnTurn(writer, checkpoint);

        // The first commit during a pass presses the log past its mark; a
        // small one follows each sync of the passes after.
        SyncWatch& watch = SyncWatch::instance();
        int commitsLeft = 4 * BackgroundCheckpoint::passesBeforeRestart;
        std::function<void()> commit = [&] {
            const bool first = commitsLeft-- == 4 * BackgroundCheckpoint::passesBeforeRestart;
            const int pages = first ? BackgroundCheckpoint::pressedPages + BackgroundCheckpoint::pages / 2 : 1;
            const QByteArray insert = "INSERT INTO t VALUES (randomblob(" + QByteArray::number(pages * 4000) + "))";
            EXPECT_EQ(sqlite3_exec(writer, insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            if (commitsLeft > 0)
                watch.atSync = commit;
        };
        watch.atSync = commit;
        const quint32 sequence = logSequence(path);
        const int heldBefore = BackgroundCheckpointTesting::writerHeld();
        BackgroundCheckpointTesting::openRoundsThrough(SyncWatch::name);
        BackgroundCheckpointTesting::startOver(checkpoint);
        BackgroundCheckpointTesting::openRoundsThrough(nullptr);
        watch.atSync = nullptr;

        EXPECT_EQ(BackgroundCheckpointTesting::writerHeld() - heldBefore, 1);
        insertOnTurn(writer, checkpoint);
        EXPECT_NE(logSequence(path), sequence) << "the log did not start over";
        sqlite3_close(writer);
    }
}

// Past the log's mark, a reader that stays keeps every pass from gaining on
// the writer of the commits after it. A round then stops passing at once;
// pressed, it holds the writer under the writers' turn with what is left,
// rather than letting the log grow through passes that cannot catch up.
TEST(BackgroundCheckpoint, APressedRoundWhosePassesStopGainingHoldsTheWriterOnItsTurn)
{
    for (const bool pressed : {true, false}) {
        SCOPED_TRACE(pressed ? "pressed" : "not pressed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("behind.sqlite"));
        BackgroundCheckpoint checkpoint(path, BackgroundCheckpoint::Writers::skipTheDisk);
        sqlite3* writer = hookedWriter(path, checkpoint);
        ASSERT_NE(writer, nullptr);
        for (int i = 0; i < 10; ++i)
            insertOnTurn(writer, checkpoint);
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &reader), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM t", nullptr, nullptr, nullptr), SQLITE_OK);
        // More than a pressed round holds the writer for without its turn.
        for (int i = 0; i < 2 * BackgroundCheckpoint::restartLeftover; ++i)
            insertOnTurn(writer, checkpoint);

        const int heldBefore = BackgroundCheckpointTesting::writerHeld();
        const BackgroundCheckpoint::Outcome outcome = BackgroundCheckpointTesting::startOverPastTheMark(checkpoint, pressed);
        EXPECT_FALSE(outcome.copiedAll);
        EXPECT_EQ(BackgroundCheckpointTesting::writerHeld() - heldBefore, pressed ? 1 : 0);

        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
        sqlite3_close(writer);
    }
}

// A process of steady writes asks for a shorter pause between the rounds
// that hold the writer to start a log over, and for a lower mark past
// which a round does so even when no pass copied the whole log: the
// databases it opens after take them, whatever the settings are later.
TEST(BackgroundCheckpoint, TheProcessWideStartsOverReachDatabasesOpenedAfter)
{
    using namespace std::chrono_literals;
    constexpr auto every = BackgroundCheckpoint::startOverPause;
    constexpr int mark = BackgroundCheckpoint::restartPages;
    constexpr int lower = 2 * BackgroundCheckpoint::pages;
    struct Case {
        const char* name;
        std::chrono::milliseconds every;
        int mark;
        std::chrono::milliseconds since;
        int logPages;
        bool copiedWhole;
        bool startsOver;
    };
    const Case cases[] = {
        {"the default pause, not yet over", every, mark, 200ms, lower, true, false},
        {"the default pause, over", every, mark, every, lower, true, true},
        {"a shorter pause, over", 100ms, mark, 200ms, lower, true, true},
        {"a shorter pause, not yet over", 100ms, mark, 50ms, lower, true, false},
        {"a shorter pause, nothing copied whole", 100ms, mark, 200ms, lower, false, false},
        {"the default mark, not reached", every, mark, 0ms, lower, false, false},
        {"the default mark, reached", every, mark, 0ms, mark, false, true},
        {"a lower mark, reached", every, lower, 0ms, lower, false, true},
        {"a lower mark, not yet reached", every, lower, 0ms, lower - 1, false, false},
    };
    for (const Case& c : cases) {
        BackgroundCheckpoint::startOverEvery(c.every);
        BackgroundCheckpoint::startOverPast(c.mark);
        BackgroundCheckpoint checkpoint(QStringLiteral("never-opened.sqlite"));
        BackgroundCheckpoint::startOverEvery(every);
        BackgroundCheckpoint::startOverPast(mark);
        EXPECT_EQ(BackgroundCheckpointTesting::startsOverAfter(checkpoint, c.since, c.logPages, c.copiedWhole), c.startsOver)
            << c.name;
    }
}

// A round presses (holds the writer with a few pages left to copy) an
// eighth past the mark the database was opened with.
TEST(BackgroundCheckpoint, ARoundPressesAnEighthPastItsOwnMark)
{
    constexpr int lower = 2 * BackgroundCheckpoint::pages;
    struct Case {
        int mark;
        int logPages;
        bool pressed;
    };
    const Case cases[] = {
        {BackgroundCheckpoint::restartPages, BackgroundCheckpoint::pressedPages - 1, false},
        {BackgroundCheckpoint::restartPages, BackgroundCheckpoint::pressedPages, true},
        {lower, lower + lower / 8 - 1, false},
        {lower, lower + lower / 8, true},
    };
    for (const Case& c : cases) {
        BackgroundCheckpoint::startOverPast(c.mark);
        const BackgroundCheckpoint checkpoint(QStringLiteral("never-opened.sqlite"));
        BackgroundCheckpoint::startOverPast(BackgroundCheckpoint::restartPages);
        EXPECT_EQ(BackgroundCheckpointTesting::pressed(checkpoint, c.logPages), c.pressed) << c.mark << " " << c.logPages;
    }
}

} // namespace
} // namespace tf::sql
