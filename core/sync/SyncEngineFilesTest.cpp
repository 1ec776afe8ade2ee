/*
 * Follows one attachment from the local attach through the push to its final state, including
 * refusals, missing bytes and local changes made while a request is out. Attaching writes a
 * pending file row, an upload row with the local path and a queued create; pushPending then
 * announces the file with a POST, sends the bytes to the address in the reply and confirms with a
 * PUT. API calls go to the scripted transport, while the bytes go to a separate local HTTP server,
 * so the tests check the two request logs apart. The file id is fixed, so tests that loop over
 * cases clear the tables before attaching again.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "core/net/FileAccessError.h"
#include "testing/sync/EngineEditFixture.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"
#include "testing/ScriptedHttpServer.h"
#include "testing/sync/SampleIds.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::makeList;
using testing::makeTask;

using testing::kList;
using testing::kTask;
using testing::kFile;

// The fields match what attach() produces, with 5 being the length of "hello", so a reply differs
// from the local record only in state and revision. Without a revision the key is left out
// altogether, which the "no revision" case relies on.
JSONValue serverFile(const QString& state, std::optional<std::int64_t> revision)
{
    JSONValue::Object object{{QStringLiteral("type"), JSONValue(QStringLiteral("file"))},
                             {QStringLiteral("id"), JSONValue(kFile)},
                             {QStringLiteral("task_id"), JSONValue(kTask)},
                             {QStringLiteral("list_id"), JSONValue(kList)},
                             {QStringLiteral("uploader_id"), JSONValue(testing::kMe)},
                             {QStringLiteral("name"), JSONValue(QStringLiteral("notes.txt"))},
                             {QStringLiteral("content_type"), JSONValue(QStringLiteral("text/plain"))},
                             {QStringLiteral("byte_size"), JSONValue(5)},
                             {QStringLiteral("state"), JSONValue(state)}};
    if (revision)
        object[QStringLiteral("revision")] = JSONValue(*revision);
    return JSONValue(object);
}

class SyncEngineFilesTest : public testing::EngineEditFixture {
protected:
    QTemporaryDir dir;
    ScriptedHttpServer uploads;
    QString path;

    void SetUp() override
    {
        // The base class goes first because put() needs its store. The to-do must be there before
        // any attach, since attachFile looks it up and takes the list id from it.
        EngineEditFixture::SetUp();
        put(makeList(kList));
        put(makeTask(kTask, kList));
        path = writeFile(QStringLiteral("notes.txt"), "hello");
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed as it goes out of scope here, which flushes the bytes before a caller
        // can read the path.
        return file.fileName();
    }

    // Reads path at the time of the call, so a test can rewrite or replace the file first. The
    // fixed id makes the confirm's path predictable.
    FileRecord attach() { return engine->details().attachFile(kTask, path, QStringLiteral("text/plain"), kFile); }

    JSONValue announceReply(const QString& state, std::optional<std::int64_t> revision,
                            std::optional<QString> uploadURL)
    {
        JSONValue::Object reply{{QStringLiteral("object"), serverFile(state, revision)},
                                {QStringLiteral("changes"), JSONValue(JSONValue::Array{})}};
        // A missing address leaves the key out instead of sending null.
        if (uploadURL)
            reply[QStringLiteral("upload_url")] = JSONValue(*uploadURL);
        return JSONValue(reply);
    }

    std::optional<FileRecord> fileRow() { return store->fetch<FileRecord>(kFile); }
    // Counts the whole table, which is enough because these tests attach only one file at a time.
    bool hasUploadRow() { return rows("file_uploads") > 0; }

    QStringList sent() const
    {
        QStringList out;
        // Gives entries such as "POST /files". The upload of the bytes is not among them, as it
        // goes to the other server.
        for (const FakeTransport::Request& request : server->requests)
            out << request.method + QLatin1Char(' ') + request.path;
        return out;
    }

    // The push's failure, as the ApiError status it threw; 0 for none.
    std::int64_t pushStatus()
    {
        // Only ApiError is turned into a number; another exception escapes and fails the test.
        try {
            blockOn(engine->pushPending());
        } catch (const ApiError& error) {
            return error.status();
        }
        return 0;
    }
};

TEST_F(SyncEngineFilesTest, AttachingRecordsThePendingFileItsPathAndAQueuedCreate)
{
    const FileRecord file = attach();

    EXPECT_EQ(file.name, QStringLiteral("notes.txt"));
    EXPECT_EQ(file.byteSize, 5);
    EXPECT_EQ(file.state, FileRecord::pending);
    // The list id was never passed to attachFile; it comes from the to-do.
    EXPECT_EQ(file.listID, kList);
    EXPECT_EQ(file.uploaderID, testing::kMe);
    EXPECT_EQ(file.revision, 0);
    EXPECT_EQ(fileRow(), file);
    EXPECT_EQ(store->files(kTask), std::vector<FileRecord>{file});
    // The path is kept outside the file record, and it is the original path, not that of a copy.
    EXPECT_EQ(store->read([&](sql::Handle& h) { return Store::localPath(kFile, h); }), path);
    const std::optional<Pending> queued = store->pending(EntityType::file, kFile);
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->kind, PendingKind::create);
    EXPECT_EQ(queued->generation, 1);
}

TEST_F(SyncEngineFilesTest, AFailedAttachWritesNothing)
{
    // An existing file with the id that the attach is given.
    FileRecord taken;
    taken.id = kFile;
    taken.taskID = kTask;
    taken.listID = kList;
    taken.name = QStringLiteral("old.txt");
    QFile huge(dir.filePath(QStringLiteral("huge.bin")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit, the smallest size that has to be refused.
    ASSERT_TRUE(huge.resize(engine->limits().fileBytes + 1)); // sparse: no real disk use
    huge.close();

    struct Case {
        const char* name;
        QString taskID;
        QString path;
        bool takeID;
        const char* thrown; // "notFound", "invalid", "file", "database"
    };
    const std::vector<Case> cases = {
        {"unknown to-do", QStringLiteral("t-none"), path, false, "notFound"},
        {"no such path", kTask, dir.filePath(QStringLiteral("missing.txt")), false, "file"},
        {"a folder", kTask, dir.path(), false, "file"},
        {"too big", kTask, huge.fileName(), false, "invalid"},
        {"id taken", kTask, path, true, "database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.takeID)
            put(taken);
        // Taken after the row with the used id is put in, so that row counts as part of the state
        // that must not change.
        const QString before = everything();
        const std::int64_t uploadsBefore = rows("file_uploads");
        // Stays as it is if the call doesn't throw, which then fails the comparison with the
        // expected name.
        QString thrown = QStringLiteral("nothing");
        try {
            engine->details().attachFile(c.taskID, c.path, QStringLiteral("text/plain"), kFile);
        } catch (const EngineError& e) {
            // Any kind other than NotFound counts as "invalid" here.
            thrown = e.kind() == EngineError::Kind::NotFound ? QStringLiteral("notFound") : QStringLiteral("invalid");
            if (e.kind() == EngineError::Kind::NotFound) {
                EXPECT_EQ(e.text(), c.taskID);
            }
        } catch (const FileAccessError&) {
            // The handler for TfError comes last so that it gets only what the two more specific
            // ones did not match.
            thrown = QStringLiteral("file");
        } catch (const TfError&) {
            thrown = QStringLiteral("database");
        }
        EXPECT_EQ(thrown, QString::fromLatin1(c.thrown));
        // For "id taken" the failure comes from the database during the write, so this also shows
        // that no part of the attach stays behind.
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(rows("file_uploads"), uploadsBefore);
        if (c.takeID)
            testing::clearTables(*store, {"files"});
    }
}

TEST_F(SyncEngineFilesTest, EachAnswerOfAnnounceUploadAndConfirmLeavesTheFileAsItShould)
{
    // The state expected of the local file row after the push; absent means that the row was
    // removed.
    enum class Row { absent, pending, ready };
    struct Case {
        const char* name;
        std::int64_t announceStatus; // 0: answered with the reply below
        JSONValue announce;
        int uploadStatus; // 0: no upload expected
        std::int64_t confirmStatus;
        JSONValue confirm;
        std::int64_t thrown;
        QStringList requests;
        Row row;
        std::int64_t revision;
        bool kept; // upload row and queued create
    };
    const QString url = uploads.url(QStringLiteral("/uploads/cap")).toString();
    const JSONValue confirmed = JSONValue::object({{"object", serverFile(FileRecord::ready, 3)}});
    const QString post = QStringLiteral("POST /files"), confirm = QStringLiteral("PUT /files/f1");
    // In the first case the announce answers with revision 2 and an address, the upload gets 200
    // and the confirm answers with revision 3, so the row ends ready at 3. Where the upload or the
    // confirm fails with 403 or 503 the row stays at 0, not 2: the announce's revision is not
    // stored on its own. A 422 on the announce or a 404 on the confirm drops the file without
    // throwing, while 429 and 503 throw and keep it queued. A reply without a usable address or
    // revision throws nothing and keeps everything for a later pass.
    const std::vector<Case> cases = {
        {"uploaded and confirmed", 0, announceReply(FileRecord::pending, 2, url), 200, 0, confirmed, 0,
         {post, confirm}, Row::ready, 3, false},
        {"ready at announce", 0, announceReply(FileRecord::ready, 4, std::nullopt), 0, 0, {}, 0, {post}, Row::ready,
         4, false},
        {"upload refused", 0, announceReply(FileRecord::pending, 2, url), 403, 0, {}, 403, {post}, Row::pending, 0,
         true},
        {"confirm gone", 0, announceReply(FileRecord::pending, 2, url), 200, 404, {}, 0, {post, confirm}, Row::absent,
         0, false},
        {"confirm busy", 0, announceReply(FileRecord::pending, 2, url), 200, 503, {}, 503, {post, confirm},
         Row::pending, 0, true},
        {"announce refused", 422, {}, 0, 0, {}, 0, {post}, Row::absent, 0, false},
        {"announce throttled", 429, {}, 0, 0, {}, 429, {post}, Row::pending, 0, true},
        {"announce unavailable", 503, {}, 0, 0, {}, 503, {post}, Row::pending, 0, true},
        {"no upload address", 0, announceReply(FileRecord::pending, 2, std::nullopt), 0, 0, {}, 0, {post},
         Row::pending, 0, true},
        {"upload address not on the web", 0, announceReply(FileRecord::pending, 2, QStringLiteral("file://") + path),
         0, 0, {}, 0, {post}, Row::pending, 0, true},
        {"no revision", 0, announceReply(FileRecord::pending, std::nullopt, url), 0, 0, {}, 0, {post}, Row::pending,
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the id fixed, a file row from the last case would make attach() fail, and a queued
        // create or recorded body left over would change what this case sends.
        testing::clearTables(*store, {"files", "file_uploads", "pending", "bases", "sent_creates"});
        server->requests.clear();
        uploads.requests.clear();
        const FileRecord attached = attach();
        if (c.announceStatus)
            server->answerStatus(QStringLiteral("POST"), QStringLiteral("/files"), c.announceStatus);
        else
            server->answer(QStringLiteral("POST"), QStringLiteral("/files"), c.announce);
        // Where no upload is expected the answer is 500, so a stray upload could not pass for a
        // success; the request count below would catch it too.
        uploads.replyAlways(ScriptedHttpServer::Reply{c.uploadStatus ? c.uploadStatus : 500});
        // With neither a status nor a reply object, no confirm is scripted at all. A scripted
        // answer that went unused would show up in unusedSteps() at the end.
        if (c.confirmStatus)
            server->answerStatus(QStringLiteral("PUT"), QStringLiteral("/files/f1"), c.confirmStatus);
        else if (c.confirm.objectValue())
            server->answer(QStringLiteral("PUT"), QStringLiteral("/files/f1"), c.confirm);

        EXPECT_EQ(pushStatus(), c.thrown);

        EXPECT_EQ(sent(), c.requests);
        ASSERT_FALSE(server->requests.empty());
        // The announce must carry the record just as it was attached, still pending and at
        // revision 0.
        JSONValue::Object announced = attached.json();
        EXPECT_EQ(server->requests[0].body, JSONValue(announced));
        ASSERT_EQ(uploads.requests.size(), c.uploadStatus ? 1u : 0u);
        if (c.uploadStatus) {
            const ScriptedHttpServer::Request& upload = uploads.requests[0];
            EXPECT_EQ(upload.method, QByteArray("PUT"));
            EXPECT_EQ(upload.path(), QStringLiteral("/uploads/cap"));
            EXPECT_EQ(upload.body, QByteArray("hello"));
            EXPECT_EQ(upload.headers.at("content-type"), QByteArray("text/plain"));
            // The session's authorization must not go along to the upload address, which comes
            // from a reply and may be on another host.
            EXPECT_FALSE(upload.headers.contains("authorization"));
        }
        if (c.requests.contains(confirm)) {
            // The confirm repeats the announced record with two changes: the revision 2 that the
            // announce's reply gave, and the state ready.
            announced[QStringLiteral("revision")] = JSONValue(2);
            announced[QStringLiteral("state")] = JSONValue(FileRecord::ready);
            EXPECT_EQ(server->requests.back().body, JSONValue(announced));
        }
        const std::optional<FileRecord> row = fileRow();
        EXPECT_EQ(row.has_value(), c.row != Row::absent);
        if (row) {
            EXPECT_EQ(row->state, c.row == Row::ready ? FileRecord::ready : FileRecord::pending);
            EXPECT_EQ(row->revision, c.revision);
        }
        // The upload row and the queued create stay or go together: a later pass needs both to try
        // again.
        EXPECT_EQ(hasUploadRow(), c.kept);
        EXPECT_EQ(store->pending(EntityType::file, kFile).has_value(), c.kept);
        EXPECT_EQ(server->unusedSteps(), 0u);
    }
}

TEST_F(SyncEngineFilesTest, AFailedUploadThrowsUploadFailedAndTheNextPassAnnouncesTheRecordedBodyAgain)
{
    attach();
    const QString url = uploads.url(QStringLiteral("/uploads/cap")).toString();
    server->answer(QStringLiteral("POST"), QStringLiteral("/files"), announceReply(FileRecord::pending, 2, url));
    uploads.replyAlways(ScriptedHttpServer::Reply{403});
    try {
        blockOn(engine->pushPending());
        ADD_FAILURE() << "the upload's refusal was not thrown";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 403);
        // The refusal has the same exception type as a failed API call, so the body is what marks
        // it as coming from the upload.
        EXPECT_EQ(error.body(), JSONValue(QStringLiteral("upload failed")));
    }

    // This time the server calls the file ready and gives no address, so the pass ends after the
    // POST, without a second upload or a confirm.
    server->answer(QStringLiteral("POST"), QStringLiteral("/files"), announceReply(FileRecord::ready, 4, std::nullopt));
    blockOn(engine->pushPending());

    ASSERT_EQ(server->requests.size(), 2u);
    // The second announce sends the same body as the first.
    EXPECT_EQ(server->requests[1].body, server->requests[0].body);
    EXPECT_EQ(fileRow()->state, FileRecord::ready);
    EXPECT_FALSE(hasUploadRow());
}

TEST_F(SyncEngineFilesTest, AnAnnounceRefusedAfterANewerLocalChangeKeepsThatChangeAndDropsANewerDelete)
{
    struct Case {
        const char* name;
        bool deleteMeanwhile;
    };
    for (const Case& c : {Case{"edited meanwhile", false}, Case{"deleted meanwhile", true}}) {
        SCOPED_TRACE(c.name);
        testing::clearTables(*store, {"files", "file_uploads", "pending", "bases", "sent_creates"});
        attach();
        // Holding the answer keeps the create in flight, so the change below falls between the
        // request and its refusal.
        server->hold(QStringLiteral("POST"), QStringLiteral("/files"));
        auto pass = probe(engine->pushPending());
        if (c.deleteMeanwhile)
            engine->details().deleteFile(kFile);
        else
            seedPending(EntityType::file, kFile, PendingKind::create);
        // Held requests add up over both cases, so the last index is the one this case sent.
        server->held(server->heldCount() - 1).failStatus(422);
        ASSERT_TRUE(pass->done());
        pass->value();

        // The refused create leaves no recorded body behind, whichever change was made meanwhile.
        EXPECT_EQ(rows("sent_creates"), 0);
        if (c.deleteMeanwhile) {
            EXPECT_FALSE(fileRow());
            // The server never took the file, so there is nothing there for the queued delete to
            // remove.
            EXPECT_FALSE(store->pending(EntityType::file, kFile));
        } else {
            EXPECT_TRUE(fileRow());
            EXPECT_TRUE(hasUploadRow());
            const std::optional<Pending> queued = store->pending(EntityType::file, kFile);
            ASSERT_TRUE(queued);
            // The refusal answers generation 1 only. Generation 2 is newer, so the row, its upload
            // row and the queue entry outlive the 422 that would otherwise drop them.
            EXPECT_EQ(queued->generation, 2);
        }
    }
}

TEST_F(SyncEngineFilesTest, AFileWithoutItsBytesLeavesTheQueueUnsentAndKeepsItsRow)
{
    struct Case {
        const char* name;
        bool dropUploadRow;
    };
    for (const Case& c : {Case{"no upload row", true}, Case{"file gone from disk", false}}) {
        SCOPED_TRACE(c.name);
        testing::clearTables(*store, {"files", "file_uploads", "pending"});
        // Written anew for each case, because one of them removes the file from disk.
        path = writeFile(QStringLiteral("notes.txt"), "hello");
        attach();
        if (c.dropUploadRow)
            store->write([](sql::Handle& h) { Store::forgetFileUpload(kFile, h); });
        else
            QFile::remove(path);

        blockOn(engine->pushPending());

        // The push doesn't throw and sends nothing, not even the announce. The queue entry goes,
        // but the row stays pending.
        EXPECT_TRUE(server->requests.empty());
        EXPECT_EQ(fileRow()->state, FileRecord::pending);
        EXPECT_FALSE(store->pending(EntityType::file, kFile));
    }
}

TEST_F(SyncEngineFilesTest, DeletingAFileBeforeItsCreateWasPushedLeavesNothingToSend)
{
    attach();
    engine->details().deleteFile(kFile);

    blockOn(engine->pushPending());

    EXPECT_TRUE(server->requests.empty());
    EXPECT_FALSE(fileRow());
    EXPECT_FALSE(hasUploadRow());
    // The delete cancels the queued create instead of adding an entry of its own.
    EXPECT_EQ(pendingCount(), 0);
    EXPECT_EQ(failure([&] { engine->details().deleteFile(QStringLiteral("f-none")); }),
              EngineError::notFound(QStringLiteral("f-none")));
}

TEST_F(SyncEngineFilesTest, AReplyAfterALocalEditKeepsTheEditQueuedOverTheServerCopy)
{
    attach();
    server->hold(QStringLiteral("POST"), QStringLiteral("/files"));
    auto pass = probe(engine->pushPending());
    // A rename while the create is out, as a newer queued change.
    store->write([](sql::Handle& h) {
        testing::setColumn(h, QStringLiteral("files"), kFile, QStringLiteral("name"), QStringLiteral("renamed.txt"));
        Store::upsertPending(EntityType::file, kFile, PendingKind::create, h);
    });
    // The reply still carries the name "notes.txt", so the assertions below show which side wins
    // for each field.
    server->held(0).resolve(announceReply(FileRecord::ready, 3, std::nullopt));
    ASSERT_TRUE(pass->done());
    pass->value();

    const FileRecord row = *fileRow();
    // The local edit keeps its name, while the state and the revision come from the server.
    EXPECT_EQ(row.name, QStringLiteral("renamed.txt"));
    EXPECT_EQ(row.state, FileRecord::ready);
    EXPECT_EQ(row.revision, 3);
    const std::optional<Pending> queued = store->pending(EntityType::file, kFile);
    ASSERT_TRUE(queued);
    // The server has the file now, so what was queued as a create has to go out as an update,
    // based on revision 3.
    EXPECT_EQ(queued->kind, PendingKind::update);
    EXPECT_EQ(baseField(EntityType::file, kFile, QStringLiteral("revision")), QStringLiteral("3"));
    EXPECT_FALSE(hasUploadRow());
}

} // namespace
} // namespace tf
