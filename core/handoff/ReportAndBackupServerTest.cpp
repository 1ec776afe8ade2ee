// The diagnostic report, the tip-jar flag, the account backup and imports
// against the stand-in server in this process over loopback HTTP.

#include "core/handoff/Backup.h"
#include "core/handoff/DiagnosticSend.h"
#include "core/handoff/FileImport.h"
#include "core/handoff/TipJarEnabled.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/net/ApiError.h"
#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/server/ServerHarness.h"
#include "testing/server/SyncTestClient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

namespace st = server::testing;

// The engine and the test client share one account on one server. The client puts data straight on
// the server, and the engine has to fetch it before the store shows it. Members are built from top
// to bottom and destroyed in reverse, so each may use those above it: the harness takes the
// clock's address, the client needs the harness, and the engine needs the client's token.
class ReportAndBackupServer : public ::testing::Test {
protected:
    FakeClock serverClock;
    // The report test relies on these options: the support address must come back in the receipt
    // and the tip-jar flag must read true.
    st::Harness harness{[](server::ServerOptions& options) {
                            options.dev = true;
                            options.tipJar = true;
                            options.supportEmail = QStringLiteral("help@tally.example");
                        },
                        &serverClock};
    st::SyncTestClient ann{harness, QStringLiteral("ann@example.org")};
    std::shared_ptr<Store> store = std::make_shared<Store>(std::nullopt);
    std::shared_ptr<SyncEngine> engine = SyncEngine::create(
        store, std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(ann.token)), ann.userId,
        Clock::system());
    QTemporaryDir folder;

    // Repeated titles stay in the result, because the restore test counts them to find copies.
    // Sorting keeps failure messages steady.
    QStringList titlesOfLists() const
    {
        QStringList titles;
        for (const ListRecord& list : store->fetchAll<ListRecord>())
            titles.append(list.title);
        titles.sort();
        return titles;
    }
};

TEST_F(ReportAndBackupServer, AReportIsReceivedWithTheServersSupportAddress)
{
    const QString report = QStringLiteral("Tallyforge diagnostic report\nGenerated: 2026-03-09T14:05:07Z\n");
    const DiagnosticReport::Receipt receipt = blockOn(handoff::sendDiagnosticReport(*engine, report));
    EXPECT_TRUE(receipt.code.startsWith(QStringLiteral("D-"))) << receipt.code.toStdString();
    EXPECT_EQ(receipt.support, QStringLiteral("help@tally.example"));
    // The server keeps each report under its receipt code, so a code such as "D-x" leads to
    // "diagnostics/D-x.txt" in its data folder.
    QFile kept(QDir(QDir(harness.dataDir()).filePath(QStringLiteral("diagnostics"))).filePath(receipt.code + QStringLiteral(".txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Only the end is compared, which leaves room for lines the server puts ahead of the report.
    EXPECT_TRUE(kept.readAll().endsWith(report.toUtf8()));
    EXPECT_TRUE(blockOn(handoff::tipJarEnabled(*engine)));
}

TEST_F(ReportAndBackupServer, ABackupRestoredComesBackAsCopiesAfterARound)
{
    const QString list = st::newId();
    ASSERT_EQ(ann.createList(list, QStringLiteral("Garden")).status, 200);
    ASSERT_EQ(ann.createTask(st::newId(), list, QStringLiteral("Prune roses")).status, 200);
    // The store must hold exactly one "Garden" before the backup; without this baseline, the count
    // of two after the restore would prove nothing.
    blockOn(engine->sync(true));
    ASSERT_EQ(titlesOfLists().count(QStringLiteral("Garden")), 1);

    const QString destination = folder.filePath(Backup::fileName(QDateTime::currentDateTimeUtc()));
    const Backup::Saved saved = blockOn(Backup::download(QUrl(harness.base()), QString::fromUtf8(ann.token), destination));
    EXPECT_GT(saved.bytes, 0);
    EXPECT_EQ(saved.bytes, QFileInfo(destination).size());
    EXPECT_EQ(saved.missingFiles, 0);
    // Hidden files are listed too, so a partial download left beside the finished one would fail
    // the test.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    const handoff::ImportResult result = blockOn(handoff::importFiles(
        *engine, handoff::ImportSource::all().front(), {destination}, QUrl(harness.base()), QString::fromUtf8(ann.token)));
    // The outcome is a variant and get_if gives null for any other alternative, so the assertion
    // has to come before the fields are read.
    const auto* restored = std::get_if<Backup::Restored>(&result.outcome);
    ASSERT_TRUE(restored);
    // Lower bounds, because the account may hold more than the one list and task made here.
    EXPECT_GE(restored->lists, 1);
    EXPECT_GE(restored->tasks, 1);
    // The round after the restore brought the copies into the store.
    EXPECT_EQ(titlesOfLists().count(QStringLiteral("Garden")), 2) << titlesOfLists().join(", ").toStdString();
    // Each comparison adds one or nought, so the original and its restored copy make two.
    std::int64_t pruning = 0;
    for (const TaskRecord& task : store->fetchAll<TaskRecord>())
        pruning += task.title == QStringLiteral("Prune roses");
    EXPECT_EQ(pruning, 2);
}

TEST_F(ReportAndBackupServer, RefusalsComeBackAsApiErrors)
{
    const QString bad = folder.filePath(QStringLiteral("bad.tfbackup"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no archive");
    }
    EXPECT_THROW(blockOn(Backup::restore(QUrl(harness.base()), QString::fromUtf8(ann.token), bad)), ApiError);

    // An earlier backup stands at the destination. A refused download must leave its bytes as they
    // were, which the read after the catch checks.
    const QString earlier = folder.filePath(QStringLiteral("earlier.tfbackup"));
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    try {
        blockOn(Backup::download(QUrl(harness.base()), QStringLiteral("not-a-session"), earlier));
        // Reached only when nothing was thrown, so a download that wrongly succeeds doesn't pass
        // unnoticed.
        ADD_FAILURE() << "a download without a session";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 401);
    }
    QFile kept(earlier);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));

    const QString csv = folder.filePath(QStringLiteral("Inbox.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("TYPE,CONTENT\ntask,Buy milk\n");
    }
    try {
        // Index 2 is the first source after the account's own backup and the older JSON backup,
        // that is, another application's export, which the server is asked to import.
        blockOn(handoff::importFiles(*engine, handoff::ImportSource::all()[2], {csv}, QUrl(harness.base()),
                                     QString::fromUtf8(ann.token)));
        ADD_FAILURE() << "the stand-in server imports no CSV";
    } catch (const ApiError& error) {
        // The status and code show that the server turned the source down, as opposed to a failure
        // while reading the file here.
        EXPECT_EQ(error.status(), 422);
        EXPECT_EQ(error.code(), QStringLiteral("unsupported_source"));
    }
    // An import that ends in an exception must not leave the engine counting itself as busy.
    EXPECT_FALSE(engine->networkBusy());
}

} // namespace
} // namespace tf
