/*
 * Runs backup downloads and restores against local servers and checks the requests sent, the
 * values decoded and the state of the disk afterwards. The fixture gives each test its own
 * scripted server and temporary folder, and most download tests first write an earlier backup to
 * see whether it survives. A raw TCP server supplies the broken and stalled replies, and a watched
 * file together with a fake clock lets the time limit be tested without waiting. The remaining
 * tests cover pure functions: header parsing, restore counts and the file name.
 */
#include "core/handoff/Backup.h"

#include "core/net/ApiError.h"
#include "core/net/NetworkError.h"
#include "core/net/ServerSecurity.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/ScriptedHttpServer.h"
#include "testing/themes/EventsUntil.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

// An unreadable file yields a marker text, so that a comparison can tell it from an empty file.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE needs a function returning void, and it leaves only this helper: the calling test is
// marked failed but runs on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class BackupTest : public ::testing::Test {
protected:
    ScriptedHttpServer server;
    QTemporaryDir folder;
    // Initialised from folder, so it has to stay declared after it.
    QString destination = folder.filePath(QStringLiteral("tallyforge-2026-03-09.tfbackup"));

    // Hidden entries are listed too, so a leftover temporary file counts even under a dotted name.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    Backup::Saved download() { return blockOn(Backup::download(server.url(QStringLiteral("/base/")), QStringLiteral("tok-1"), destination)); }

    // Returns the caught error for closer checks. An exception of another type passes through and
    // fails the test, as does the runtime_error thrown when the download succeeds.
    template <class Error>
    Error downloadFails()
    {
        try {
            download();
        } catch (const Error& error) {
            return error;
        }
        throw std::runtime_error("the download did not fail as expected");
    }
};

TEST_F(BackupTest, DownloadSendsTheTokenToApiBackupBesideApiV1)
{
    // The space ends the \x04 escape: without it the a of "archive" would be read as one more hex
    // digit. The body is then four bytes, a space and seven letters, which gives the 12 expected
    // below.
    server.replyAlways({200, "PK\x03\x04 archive", {{"x-tf-missing-files", "0"}}});
    const Backup::Saved saved = download();
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, QByteArray("GET"));
    EXPECT_EQ(server.requests[0].target, QByteArray("/base/api/backup"));
    EXPECT_EQ(server.requests[0].headers.at("authorization"), QByteArray("Bearer tok-1"));
    EXPECT_EQ(saved, (Backup::Saved{12, 0}));
    EXPECT_EQ(contentOf(destination), QByteArray("PK\x03\x04 archive"));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("tallyforge-2026-03-09.tfbackup")});
}

// The header counts only when the whole text is one signed 64-bit number: a single leading plus or
// minus is accepted, while spaces, trailing words or a second sign give 0. 9223372036854775807 is
// the largest such number, so one more also gives 0. A count of 0 brings no warning, but a
// negative one does.
TEST_F(BackupTest, TheMissingFilesHeaderAndItsWarning)
{
    struct Case {
        std::optional<QByteArray> header;
        std::int64_t missing;
        std::optional<QString> warning;
    };
    const QString one = QStringLiteral("The backup is saved, but the server no longer has 1 of its files, so that one isn't in it.");
    const Case cases[] = {
        {std::nullopt, 0, std::nullopt},
        {"1", 1, one},
        {"12", 12, QStringLiteral("The backup is saved, but the server no longer has 12 of its files, so those aren't in it.")},
        {"+3", 3, QStringLiteral("The backup is saved, but the server no longer has 3 of its files, so those aren't in it.")},
        {"-2", -2, QStringLiteral("The backup is saved, but the server no longer has -2 of its files, so those aren't in it.")},
        {" 3", 0, std::nullopt},
        {"3 files", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"+", 0, std::nullopt},
        {"+-3", 0, std::nullopt},
        {"9223372036854775807", 9223372036854775807, QStringLiteral("The backup is saved, but the server no longer has 9223372036854775807 of its files, so those aren't in it.")},
        {"9223372036854775808", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string label = c.header.value_or("<none>").toStdString();
        // The row without a header never calls missingFiles(); the last download of this test
        // covers a reply that lacks it.
        const std::int64_t missing = c.header ? Backup::missingFiles(*c.header) : 0;
        EXPECT_EQ(missing, c.missing) << label;
        EXPECT_EQ((Backup::Saved{2, missing}).warning(), c.warning) << label;
    }
    // Over the wire, in any letter case; without the header, none missing.
    server.replyAlways({200, "PK", {{"X-TF-Missing-Files", "12"}}});
    EXPECT_EQ(download(), (Backup::Saved{2, 12}));
    server.replyAlways({200, "PK"});
    EXPECT_EQ(download(), (Backup::Saved{2, 0}));
}

// The failures come first because each one must leave the same earlier content for the next; only
// the final 200 may replace it. The folder must hold a single file after every round, which shows
// that no temporary file stays behind.
TEST_F(BackupTest, AFailedDownloadKeepsTheEarlierBackupAndAnOkOneReplacesIt)
{
    write(destination, "earlier backup");
    struct Case {
        ScriptedHttpServer::Reply reply;
        JSONValue body;
    };
    // A body that is not JSON, or is empty, is reported as a null value, whereas any valid JSON is
    // handed on, arrays included.
    const Case cases[] = {
        {{404, "<html><body>Not here</body></html>", {{"Content-Type", "text/html"}}}, JSONValue()},
        {{401, R"({"error":"unauthorized"})"}, JSONValue::object({{QStringLiteral("error"), QStringLiteral("unauthorized")}})},
        {{413, R"({"error":"too_large"})"}, JSONValue::object({{QStringLiteral("error"), QStringLiteral("too_large")}})},
        {{422, R"([1,2])"}, JSONValue::array({1, 2})},
        {{429, R"({"retry_after":5})"}, JSONValue::object({{QStringLiteral("retry_after"), 5}})},
        {{500, ""}, JSONValue()},
    };
    for (const Case& c : cases) {
        server.replyAlways(c.reply);
        const ApiError error = downloadFails<ApiError>();
        EXPECT_EQ(error.status(), c.reply.status);
        EXPECT_EQ(error.body(), c.body) << c.reply.status;
        EXPECT_EQ(contentOf(destination), QByteArray("earlier backup")) << c.reply.status;
        EXPECT_EQ(filesInFolder().size(), 1) << c.reply.status;
    }

    server.replyAlways({200, "new archive"});
    // "new archive" is 11 bytes long.
    EXPECT_EQ(download().bytes, 11);
    EXPECT_EQ(contentOf(destination), QByteArray("new archive"));
    EXPECT_EQ(filesInFolder().size(), 1);
}

TEST_F(BackupTest, NoServerMeansANetworkErrorAndNothingWritten)
{
    write(destination, "earlier backup");
    // Nothing listens on port 1.
    EXPECT_THROW(blockOn(Backup::download(QUrl(QStringLiteral("http://127.0.0.1:1")), QStringLiteral("tok"), destination)),
                 NetworkError);
    EXPECT_EQ(contentOf(destination), QByteArray("earlier backup"));
}

// Answers each download with 200 and half the announced body, then closes
// the connection or (stalling) keeps it open and sends nothing more.
class HalfAnswer {
public:
    explicit HalfAnswer(bool stalls = false)
    {
        // Port 0 lets the system pick a free port, which url() reads back, so parallel runs do not
        // collide.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this, stalls] {
            QTcpSocket* peer = server_.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer, stalls] {
                peer->readAll();
                peer->write("HTTP/1.1 200 OK\r\nContent-Length: 600000\r\n\r\n");
                // Half of the 600000 bytes announced in the header.
                peer->write(QByteArray(300000, 'z'));
                if (!stalls) {
                    // Bytes still queued are sent before the socket closes, so the client gets the
                    // first half and then the end of the connection.
                    peer->disconnectFromHost();
                }
            });
            // The server owns its sockets until it is destroyed; this frees each one as soon as
            // its connection ends.
            QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }

private:
    QTcpServer server_;
};

TEST_F(BackupTest, ADownloadCutOffMidwayKeepsTheEarlierBackupAndNoOtherFile)
{
    write(destination, "earlier backup");
    HalfAnswer half;
    EXPECT_THROW(blockOn(Backup::download(half.url(), QStringLiteral("tok"), destination)), NetworkError);
    // The list must hold the destination alone: the temporary file that took the first half has to
    // be gone.
    EXPECT_EQ(filesInFolder(), QStringList{QFileInfo(destination).fileName()});
    EXPECT_EQ(contentOf(destination), QByteArray("earlier backup"));

}

// What the transfer did with the file it received into.
struct FileWatch {
    qint64 written = 0;
    bool gone = false;
};

// The download's file, as the transfer writes it, watched by the test.
class WatchedFile : public QSaveFile {
public:
    WatchedFile(const QString& name, FileWatch& watch) : QSaveFile(name), watch_(watch) {}
    // The destructor is the test's only sign that the transfer has let go of its file, and it
    // writes through the reference, so the FileWatch has to outlive the file.
    ~WatchedFile() override { watch_.gone = true; }

protected:
    // Runs beneath each write() of the sink and counts the bytes handed over, before it is known
    // whether they reach the disk.
    qint64 writeData(const char* data, qint64 length) override
    {
        watch_.written += length;
        return QSaveFile::writeData(data, length);
    }

private:
    FileWatch& watch_;
};

// The window that asked for the backup closed while the server had stopped
// sending: nobody awaits the transfer, which still ends at its limit on its
// clock, keeps the earlier backup and leaves no other file.
TEST_F(BackupTest, AnAbandonedDownloadEndsAtItsLimitAndKeepsTheEarlierBackup)
{
    write(destination, "earlier backup");
    HalfAnswer stalled(true);
    FakeClock clock;
    FileWatch watch;
    Backup::Transfer transfer;
    transfer.clock = &clock;
    // The transfer creates its file through this hook, which lets the test see into a download it
    // no longer holds.
    transfer.makeFile = [&watch](const QString& name) { return std::make_unique<WatchedFile>(name, watch); };
    {
        QCoro::Task<Backup::Saved> abandoned = Backup::download(stalled.url(), QStringLiteral("tok"), destination, transfer);
        // Waiting for the first bytes makes sure the task is dropped in mid-body, with a temporary
        // file open. The closing brace then destroys the task while the transfer is still running.
        ASSERT_TRUE(testing::eventsUntil([&] { return watch.written > 0; }));
    }
    // The clock moves only by hand, so the limit is tested to the millisecond: at timeoutMs - 1
    // the file must still be there, and one more millisecond ends the transfer.
    clock.advance(std::chrono::milliseconds(Backup::timeoutMs - 1));
    EXPECT_FALSE(watch.gone) << "within its limit the transfer waits";
    clock.advance(std::chrono::milliseconds(1));
    // The clean-up runs through the event loop, so the events have to be processed before the file
    // is gone.
    ASSERT_TRUE(testing::eventsUntil([&] { return watch.gone; }));
    EXPECT_EQ(filesInFolder(), QStringList{QFileInfo(destination).fileName()});
    EXPECT_EQ(contentOf(destination), QByteArray("earlier backup"));
}

TEST_F(BackupTest, PlainHttpOnlyToThisMachine)
{
    EXPECT_THROW(blockOn(Backup::download(QUrl(QStringLiteral("http://tally.example")), QStringLiteral("tok"), destination)),
                 InsecureServerError);
    // The file to restore does not exist either, so the refusal of the server address has to come
    // before any complaint about the file.
    EXPECT_THROW(blockOn(Backup::restore(QUrl(QStringLiteral("http://tally.example")), QStringLiteral("tok"), destination)),
                 InsecureServerError);
    EXPECT_FALSE(QFile::exists(destination));
}

TEST_F(BackupTest, RestoreSendsTheFileAndReadsTheCounts)
{
    const QString source = folder.filePath(QStringLiteral("old.tfbackup"));
    write(source, "PK\x03\x04 old archive");
    // The fraction in 2.9 is there on purpose: counts are cut to whole numbers, so 2 lists are
    // expected.
    server.replyAlways({200, R"({"restored":{"lists":2.9,"tasks":31,"subtasks":4,"notes":3,"comments":0,"files":1}})"});
    const Backup::Restored restored =
        blockOn(Backup::restore(server.url(QStringLiteral("/")), QStringLiteral("tok-2"), source));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, QByteArray("POST"));
    EXPECT_EQ(server.requests[0].target, QByteArray("/api/backup"));
    EXPECT_EQ(server.requests[0].headers.at("authorization"), QByteArray("Bearer tok-2"));
    EXPECT_EQ(server.requests[0].headers.at("content-type"), QByteArray("application/zip"));
    EXPECT_EQ(server.requests[0].body, QByteArray("PK\x03\x04 old archive"));
    // The fields run lists, tasks, subtasks, notes, comments, files and note. The 4 subtasks are
    // kept here but left out of the summary.
    EXPECT_EQ(restored, (Backup::Restored{2, 31, 4, 3, 0, 1, std::nullopt}));
    EXPECT_EQ(restored.summary(), QStringLiteral("Restored 2 lists, 31 to-dos, 3 notes, 0 comments and 1 files."));
}

// Each count is judged by itself, so one bad value does not spoil the others. A string such as "5"
// gives 0, and -2.7 is cut towards zero to -2. 1e300 and -9.3e18 lie outside the signed 64-bit
// range and give 0, while 9.2e18 just fits and is kept. A note that is not a string is dropped.
TEST(BackupRestored, RepliesWithoutUsableCountsGiveZeros)
{
    struct Case {
        const char* reply;
        Backup::Restored restored;
    };
    const Case cases[] = {
        {"not json", {}},
        {R"({"ok":true})", {}},
        {R"({"restored":[1]})", {}},
        {R"({"restored":{"tasks":"5","lists":-2.7,"files":1e300,"notes":-9.3e18,"comments":9.2e18}})",
         {-2, 0, 0, 0, 9200000000000000000, 0, std::nullopt}},
        {R"({"restored":{"lists":1,"note":"Two files were too big."}})", {1, 0, 0, 0, 0, 0, QStringLiteral("Two files were too big.")}},
        {R"({"restored":{"note":7}})", {}},
    };
    for (const Case& c : cases) {
        const JSONValue reply = JSONValue::tryParse(c.reply).value_or(JSONValue());
        EXPECT_EQ(Backup::Restored::fromReply(reply), c.restored) << c.reply;
    }
    EXPECT_EQ(Backup::Restored{}.summary(), QStringLiteral("Restored 0 lists, 0 to-dos, 0 notes, 0 comments and 0 files."));
    // A note from the server follows the counts as a sentence of its own.
    EXPECT_EQ((Backup::Restored{1, 1, 0, 1, 1, 1, QStringLiteral("Two files were too big.")}).summary(),
              QStringLiteral("Restored 1 lists, 1 to-dos, 1 notes, 1 comments and 1 files. Two files were too big."));
}

TEST_F(BackupTest, RestoreFailuresCarryTheDecodedBody)
{
    const QString source = folder.filePath(QStringLiteral("old.tfbackup"));
    write(source, "not an archive");
    const std::pair<ScriptedHttpServer::Reply, JSONValue> cases[] = {
        {{422, R"({"error":"bad_archive"})"}, JSONValue::object({{QStringLiteral("error"), QStringLiteral("bad_archive")}})},
        {{404, "<html>no</html>"}, JSONValue()},
    };
    for (const auto& [reply, body] : cases) {
        server.replyAlways(reply);
        try {
            blockOn(Backup::restore(server.url(), QStringLiteral("tok"), source));
            // Reached only when restore() returns without throwing, which would otherwise let the
            // case pass unnoticed.
            ADD_FAILURE() << reply.status;
        } catch (const ApiError& error) {
            EXPECT_EQ(error.status(), reply.status);
            EXPECT_EQ(error.body(), body);
        }
    }
}

// The same instant falls on two days: 23:30 UTC on 8 March is 00:30 on 9 March in Zurich, which is
// one hour ahead in winter. The name has to follow the zone passed in.
TEST(BackupFileName, TheLocalDay)
{
    const QDateTime justAfterMidnightInZurich = QDateTime::fromString(QStringLiteral("2026-03-08T23:30:00Z"), Qt::ISODate);
    EXPECT_EQ(Backup::fileName(justAfterMidnightInZurich, QTimeZone("Europe/Zurich")),
              QStringLiteral("tallyforge-2026-03-09.tfbackup"));
    EXPECT_EQ(Backup::fileName(justAfterMidnightInZurich, QTimeZone::utc()), QStringLiteral("tallyforge-2026-03-08.tfbackup"));
}

} // namespace
} // namespace tf
