/*
 * Tests fetching a file in its two steps: the engine asks the scripted API for an address, then
 * loads the bytes from a small HTTP server that the fixture runs. The cases cover what is left on
 * disk after success, refusal and a broken connection, which addresses are accepted, and how the
 * first step waits for the engine's network turn. TMPDIR is pointed into the fixture's folder for
 * each test and put back afterwards, so leftover working folders can be seen.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "testing/sync/SampleIds.h"
#include "testing/sync/SyncEngineFixture.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"
#include "testing/ScriptedHttpServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::makeList;
using testing::makeTask;

using testing::kFile;
const QString kDownloadPath = QStringLiteral("/files/f1/download");

class SyncEngineDownloadsTest : public testing::SyncEngineFixture {
protected:
    QTemporaryDir dir;
    ScriptedHttpServer files;
    // Read while the fixture is being constructed, before SetUp changes the variable.
    QByteArray savedTmp = qgetenv("TMPDIR");

    void SetUp() override
    {
        // fileData's working folders go here, where the test can see them.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tmp")));
        qputenv("TMPDIR", dir.filePath(QStringLiteral("tmp")).toUtf8());
    }
    void TearDown() override
    {
        // A null array means the variable was not set at all, which differs from set but empty, so
        // it is removed again instead of being set to nothing.
        if (savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    }

    FileRecord file() const
    {
        FileRecord f;
        f.id = kFile;
        return f;
    }

    // Makes the API answer with an address on the local file server. The capability becomes the
    // last path segment, and a 404 from that server is later reported under it.
    void answerAddress(const QString& capability)
    {
        server->answer(QStringLiteral("GET"), kDownloadPath,
                       JSONValue::object({{"url", files.url(QStringLiteral("/downloads/") + capability).toString()}}));
    }

    QStringList workingFolders() const
    {
        // Hidden entries are listed too, so a leftover whose name starts with a dot would not be
        // missed.
        return QDir(dir.filePath(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        // The marker text tells a file that can't be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // A turn held by a push whose delete waits for its answer.
    std::shared_ptr<TaskProbe<void>> holdTheTurn()
    {
        put(makeList(QStringLiteral("l1")));
        put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
        seedPending(EntityType::task, QStringLiteral("t1"), PendingKind::delete_);
        server->hold(QStringLiteral("DELETE"), QStringLiteral("/tasks/t1"));
        auto pass = probe(engine->pushPending());
        EXPECT_TRUE(engine->networkBusy());
        return pass;
    }
};

TEST_F(SyncEngineDownloadsTest, ADownloadReplacesOnlyOnSuccessAndMakesAMissingFolder)
{
    struct Case {
        const char* name;
        int status;
        QString destination; // inside the temp folder
        std::optional<QByteArray> earlier;
        QByteArray expected; // what the destination holds afterwards
        bool notFound;
    };
    const std::vector<Case> cases = {
        {"replaces an earlier file", 200, QStringLiteral("out/a.txt"), QByteArray("old"), "new bytes", false},
        {"keeps it on a 404", 404, QStringLiteral("kept/b.txt"), QByteArray("old"), "old", true},
        {"makes the folder", 200, QStringLiteral("deep/er/c.txt"), std::nullopt, "new bytes", false},
        {"touches nothing on a 404", 404, QStringLiteral("none/d.txt"), std::nullopt, "<missing>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString destination = dir.filePath(c.destination);
        if (c.earlier) {
            // Only a case with an earlier file gets its folder made here; for the others the
            // folder's existence afterwards is part of the result.
            QDir().mkpath(QFileInfo(destination).absolutePath());
            // The file closes at the end of this block, so the old bytes are on disk before the
            // download starts.
            QFile f(destination);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.earlier);
        }
        answerAddress(QStringLiteral("cap-") + QString::number(c.status));
        files.replyAlways(ScriptedHttpServer::Reply{c.status, c.status == 200 ? QByteArray("new bytes") : "{}"});

        try {
            blockOn(engine->downloadFile(file(), destination));
            EXPECT_FALSE(c.notFound);
        } catch (const EngineError& e) {
            EXPECT_TRUE(c.notFound);
            // The error names the last segment of the address, not the file's id.
            EXPECT_EQ(e, EngineError::notFound(QStringLiteral("cap-404")));
        }
        EXPECT_EQ(contents(destination), c.expected);
        // No temporary file is left beside the destination.
        const QDir folder = QFileInfo(destination).absoluteDir();
        // The folder exists if the earlier file needed it or if the download succeeded. A 404 must
        // not create one.
        EXPECT_EQ(folder.exists(), c.earlier || !c.notFound);
        // One file at most, the destination itself. A temporary file left over in the "replaces"
        // case would make two.
        EXPECT_LE(folder.entryList(QDir::Files | QDir::Hidden).size(), 1);
        // The request to the address goes without the API's authorization header.
        EXPECT_FALSE(files.requests.back().headers.contains("authorization"));
    }
}

TEST_F(SyncEngineDownloadsTest, ADownloadCutShortLeavesTheEarlierFileWhole)
{
    const QString destination = dir.filePath(QStringLiteral("a.txt"));
    QFile earlier(destination);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("old");
    earlier.close();
    // The reply announces 1,000 bytes and delivers three. A download that wrote directly to the
    // destination would have lost "old" by then.
    answerAddress(QStringLiteral("cap"));
    // More announced than sent: the connection closes in the middle.
    files.replyAlways(ScriptedHttpServer::Reply{200, QByteArray("new"), {{"Content-Length", "1000"}}});

    EXPECT_THROW(blockOn(engine->downloadFile(file(), destination)), TfError);

    EXPECT_EQ(contents(destination), QByteArray("old"));
    // The tmp folder lies here as well, but the filter lists files only, so a.txt must be the
    // single entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.txt")});
}

// Only absolute http and https addresses are accepted. Everything else, including a missing or
// non-text url, ends as notFound with the file's id.
TEST_F(SyncEngineDownloadsTest, ADownloadAddressNeedsAnHttpURLInTheReply)
{
    struct Case {
        const char* name;
        JSONValue reply;
        bool usable;
    };
    const std::vector<Case> cases = {
        {"http", JSONValue::object({{"url", "http://127.0.0.1:9/downloads/c"}}), true},
        {"https", JSONValue::object({{"url", "https://files.example.org/downloads/c"}}), true},
        {"no url", JSONValue::object({}), false},
        {"not text", JSONValue::object({{"url", 7}}), false},
        {"local file", JSONValue::object({{"url", "file:///etc/passwd"}}), false},
        {"other scheme", JSONValue::object({{"url", "ftp://127.0.0.1/c"}}), false},
        {"relative", JSONValue::object({{"url", "/downloads/c"}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->answer(QStringLiteral("GET"), kDownloadPath, c.reply);
        try {
            const QUrl url = blockOn(engine->downloadURL(kFile));
            EXPECT_TRUE(c.usable);
            EXPECT_EQ(url.toString(), *c.reply.find(QStringLiteral("url"))->stringValue());
        } catch (const EngineError& e) {
            EXPECT_FALSE(c.usable);
            EXPECT_EQ(e, EngineError::notFound(kFile));
        }
        EXPECT_EQ(server->requests.back().body, JSONValue::object({}));
    }
}

// The offline check comes before the wait for the turn: the first call fails although the push
// still holds the turn, and the second, made online, has to queue behind it.
TEST_F(SyncEngineDownloadsTest, OfflineFailsAtOnceWhileAHeldTurnIsWaitedFor)
{
    auto pass = holdTheTurn();

    engine->setOffline(true);
    auto offline = probe(engine->downloadURL(kFile));
    ASSERT_TRUE(offline->done());
    EXPECT_THROW(offline->rethrow(), EngineError);
    engine->setOffline(false);

    // The answer is ready before the call starts, so only the held turn can delay it. The single
    // request counted below is the push's DELETE.
    answerAddress(QStringLiteral("c"));
    auto waiting = probe(engine->downloadURL(kFile));
    EXPECT_FALSE(waiting->done());
    EXPECT_EQ(server->requests.size(), 1u);

    // Answering the DELETE ends the push, and the waiting call takes the turn and finishes before
    // this line returns.
    server->held(0).resolve(JSONValue::object({}));
    ASSERT_TRUE(pass->done());
    ASSERT_TRUE(waiting->done());
    EXPECT_EQ(waiting->value(), files.url(QStringLiteral("/downloads/c")));
    EXPECT_EQ(server->requests.back().path, kDownloadPath);
    EXPECT_FALSE(engine->networkBusy());
}

// The working folder must be gone after a success, after a 404 from the file server and after a
// failure to get the address.
TEST_F(SyncEngineDownloadsTest, FileDataGivesTheBytesAndNeverLeavesItsWorkingFolder)
{
    answerAddress(QStringLiteral("c"));
    files.replyAlways(ScriptedHttpServer::Reply{200, QByteArray("the bytes")});
    EXPECT_EQ(blockOn(engine->fileData(file())), QByteArray("the bytes"));
    EXPECT_EQ(workingFolders(), QStringList());

    answerAddress(QStringLiteral("gone"));
    files.replyAlways(ScriptedHttpServer::Reply{404});
    EXPECT_THROW(blockOn(engine->fileData(file())), EngineError);
    EXPECT_EQ(workingFolders(), QStringList());

    // This fails in the first step, so the API's own error comes through, while the file server's
    // 404 above becomes an EngineError.
    server->answerStatus(QStringLiteral("GET"), kDownloadPath, 500);
    EXPECT_THROW(blockOn(engine->fileData(file())), ApiError);
    EXPECT_EQ(workingFolders(), QStringList());
}

} // namespace
} // namespace tf
