// Attachments and the undo of a delete against the stand-in server in this
// process, over real loopback HTTP: the bytes travel to the server and back,
// and a deleted to-do comes back with its subtasks.

#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/server/SyncTestClient.h"
#include "testing/store/TableRows.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

namespace st = server::testing;

// The harness, ann's client and the engine work on one account: the engine is given ann's token
// and user id. What ann's client changes goes straight to the server, so the store learns of it
// only through a walk or a sync. Members are built in declaration order; ann needs the harness,
// and the engine needs the store, the harness and ann, so that order has to stay.
class SyncEngineFilesServerTest : public ::testing::Test {
protected:
    st::Harness harness;
    st::SyncTestClient ann{harness, QStringLiteral("ann@example.org")};
    std::shared_ptr<Store> store = std::make_shared<Store>(std::nullopt);
    std::shared_ptr<SyncEngine> engine = SyncEngine::create(
        store, std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(ann.token)), ann.userId,
        Clock::system());
    QString list = st::newId();
    QString task = st::newId();

    void SetUp() override
    {
        // The list goes first because the to-do names it. The walk then brings both into the
        // store, and a fatal failure here keeps the test body from running without its to-do.
        ASSERT_EQ(ann.createList(list, QStringLiteral("Errands")).status, 200);
        ASSERT_EQ(ann.createTask(task, list, QStringLiteral("Pay rent")).status, 200);
        blockOn(engine->walk());
        ASSERT_TRUE(store->fetch<TaskRecord>(task));
    }

    std::int64_t rows(const QString& table) { return testing::rowsOf(*store, table); }
};

TEST_F(SyncEngineFilesServerTest, AnAttachedFileReachesTheServerAndComesBackByteForByte)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("tmp")));
    const QByteArray savedTmp = qgetenv("TMPDIR");
    // Qt takes its temporary folder from this variable on Unix, so an empty folder of the test's
    // own shows at the end what the transfers left behind.
    qputenv("TMPDIR", folder.filePath(QStringLiteral("tmp")).toUtf8());
    // The random values run from 0 to 255, so a step that treated the content as text, or stopped
    // at a zero byte, would break the comparisons below.
    QByteArray bytes(300 * 1024, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    QFile source(folder.filePath(QStringLiteral("scan.pdf")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(bytes);
    // Closing flushes the buffered bytes, which attachFile needs because it takes the size from
    // the file itself.
    source.close();

    const FileRecord attached =
        engine->details().attachFile(task, source.fileName(), QStringLiteral("application/pdf"), st::newId());
    blockOn(engine->sync(false));

    const JSONValue::Array onServer = st::items(ann.getIds(QStringLiteral("/files"), {attached.id}).body, "objects");
    ASSERT_EQ(onServer.size(), 1u);
    const FileRecord row = *store->fetch<FileRecord>(attached.id);
    EXPECT_EQ(row.state, FileRecord::ready);
    EXPECT_EQ(st::textAt(onServer[0], "state"), FileRecord::ready);
    EXPECT_EQ(row.revision, st::revisionOf(onServer[0]));
    EXPECT_EQ(rows("file_uploads"), 0);
    EXPECT_EQ(rows("pending"), 0);

    const QString address = st::textAt(ann.get(QStringLiteral("/files/") + attached.id + QStringLiteral("/download")).body, "url");
    EXPECT_EQ(harness.request(QStringLiteral("GET"), QUrl(address).path()).raw, bytes);

    // The folder "saved" doesn't exist yet, so the download has to create it for the file to open
    // below.
    const QString destination = folder.filePath(QStringLiteral("saved/scan.pdf"));
    blockOn(engine->downloadFile(row, destination));
    QFile saved(destination);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
    EXPECT_EQ(blockOn(engine->fileData(row)), bytes);
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());

    // A null value means the variable was unset before, which setting an empty string would not
    // restore.
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
}

TEST_F(SyncEngineFilesServerTest, ADeletedToDoThatWasPushedComesBackWithItsSubtasks)
{
    QStringList subtasks;
    for (const char* title : {"Find the form", "Sign it"}) {
        const QString id = st::newId();
        subtasks << id;
        // The id is already appended when the size is read, so the positions are "a1" and "a2".
        ASSERT_EQ(ann.post(QStringLiteral("/subtasks"),
                           JSONValue::object({{"id", id}, {"revision", 0}, {"task_id", task}, {"list_id", list},
                                              {"title", title}, {"completed", false},
                                              {"position", QStringLiteral("a") + QString::number(subtasks.size())}}))
                      .status,
                  200);
    }
    // The subtasks were posted past the engine; without this walk the store would not hold them
    // when the to-do is deleted.
    blockOn(engine->walk());
    ASSERT_EQ(store->subtasks(task).size(), 2u);

    engine->tasks().deleteTask(task);
    blockOn(engine->sync(true));
    ASSERT_TRUE(st::items(ann.getIds(QStringLiteral("/tasks"), {task}).body, "objects").empty());
    EXPECT_TRUE(store->subtasks(task).empty());

    const std::optional<TaskRecord> restored = blockOn(engine->undoDelete());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->title, QStringLiteral("Pay rent"));
    // The undo uses up its log entry and leaves a walk owed, which the next sync settles.
    EXPECT_EQ(rows("undo_log"), 0);
    EXPECT_TRUE(engine->walkOwed());

    // The owed walk of the next round brings the records back at the
    // server's revisions.
    blockOn(engine->sync(false));
    EXPECT_FALSE(engine->walkOwed());
    const JSONValue::Array tasks = st::items(ann.getIds(QStringLiteral("/tasks"), {task}).body, "objects");
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(store->fetch<TaskRecord>(task)->revision, st::revisionOf(tasks[0]));
    QStringList titles;
    for (const SubtaskRecord& subtask : store->subtasks(task)) {
        titles << subtask.title;
        EXPECT_GE(subtask.revision, 0);
    }
    // The comparison is order sensitive, so the subtasks must come back as posted, "a1" before
    // "a2".
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Find the form"), QStringLiteral("Sign it")}));
}

} // namespace
} // namespace tf
