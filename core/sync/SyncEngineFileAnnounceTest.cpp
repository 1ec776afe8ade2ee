// A file announced now and confirmed later: what goes to the server, what
// the copy keeps, and that a refusal or a file that does not fit leaves
// nothing behind and nothing queued.

#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "platform/async/Blocking.h"
#include "testing/sync/EngineEditFixture.h"
#include "testing/sync/SampleIds.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::makeList;
using testing::makeTask;

using testing::kList;
using testing::kTask;
using testing::kFile;

// Agrees with asked() in ids, name, type and size, so that only the state and the revision tell
// the server's copy from the one announced.
JSONValue serverFile(const QString& state, std::int64_t revision)
{
    return JSONValue::object({{"type", "file"}, {"id", kFile}, {"task_id", kTask}, {"list_id", kList}, {"uploader_id", testing::kMe},
        {"name", "video.bin"}, {"content_type", "application/octet-stream"}, {"byte_size", 300}, {"state", state}, {"revision", revision}});
}

// The list and the task are stored before each test, since the file names both. The file itself is
// not: a row found later was written by the call under test.
class SyncEngineFileAnnounceTest : public testing::EngineEditFixture {
protected:
    void SetUp() override
    {
        EngineEditFixture::SetUp();
        put(makeList(kList));
        put(makeTask(kTask, kList));
    }
    // Leaves state and revision alone, because announceFile sets both itself.
    FileRecord asked(std::int64_t bytes = 300) const
    {
        FileRecord file;
        file.id = kFile;
        file.taskID = kTask;
        file.listID = kList;
        file.uploaderID = testing::kMe;
        file.name = QStringLiteral("video.bin");
        file.contentType = QStringLiteral("application/octet-stream");
        file.byteSize = bytes;
        return file;
    }
};

TEST_F(SyncEngineFileAnnounceTest, AnnouncesPendingThenConfirmsReadyWithTheServersRevision)
{
    // Both parts are needed: without the object or the address, announceFile throws and stores
    // nothing.
    server->answer(QStringLiteral("POST"), QStringLiteral("/files"),
        JSONValue::object({{"object", serverFile(QStringLiteral("pending"), 1)}, {"upload_url", "http://127.0.0.1:9/upload/f1?sig=x"}}));
    const AnnouncedFile announced = blockOn(engine->announceFile(asked()));
    EXPECT_EQ(announced.uploadURL, QUrl(QStringLiteral("http://127.0.0.1:9/upload/f1?sig=x")));
    ASSERT_EQ(server->requests.size(), 1u);
    // A missing key becomes a null value, so the comparison fails instead of reading an empty
    // optional.
    EXPECT_EQ(server->requests[0].body[QStringLiteral("state")].value_or(JSONValue()), JSONValue("pending"));
    EXPECT_EQ(server->requests[0].body[QStringLiteral("byte_size")].value_or(JSONValue()), JSONValue(300));
    EXPECT_EQ(store->fetch<FileRecord>(kFile)->state, FileRecord::pending);
    // Taken from the server's object; the call itself had set 0.
    EXPECT_EQ(store->fetch<FileRecord>(kFile)->revision, 1);
    // Nothing waits in the queue: the caller uploads and finishes.
    EXPECT_FALSE(store->hasPending());

    server->answer(QStringLiteral("PUT"), QStringLiteral("/files/f1"), JSONValue::object({{"object", serverFile(QStringLiteral("ready"), 2)}}));
    // Nothing was uploaded in between. confirmFile sends no bytes; it only tells the server that
    // the file is ready.
    const FileRecord confirmed = blockOn(engine->confirmFile(kFile));
    ASSERT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(server->requests[1].body[QStringLiteral("state")].value_or(JSONValue()), JSONValue("ready"));
    // The revision sent is the one stored by the announcement, and the reply then moves the row
    // from 1 to 2.
    EXPECT_EQ(server->requests[1].body[QStringLiteral("revision")].value_or(JSONValue()), JSONValue(1));
    EXPECT_EQ(confirmed.state, FileRecord::ready);
    EXPECT_EQ(store->fetch<FileRecord>(kFile)->revision, 2);
    EXPECT_FALSE(store->hasPending());
}

TEST_F(SyncEngineFileAnnounceTest, ARefusalOrAFileThatDoesNotFitLeavesNothing)
{
    // The script prepares the server's answer, and requests is how many calls may reach it.
    struct Case {
        const char* name;
        std::function<void()> script;
        std::int64_t bytes;
        std::size_t requests;
    };
    // The cases fail at three points: at the server, on reading its reply, and before anything is
    // sent. That is why only the last expects no request. In the second case the object is fine,
    // yet must not be stored without an address.
    const std::vector<Case> cases = {
        {"refused", [&] { server->answerStatus(QStringLiteral("POST"), QStringLiteral("/files"), 403, JSONValue::object({{"message", "no"}})); }, 300, 1},
        {"no upload address", [&] { server->answer(QStringLiteral("POST"), QStringLiteral("/files"), JSONValue::object({{"object", serverFile(QStringLiteral("pending"), 1)}})); }, 300, 1},
        {"too big", [] {}, 2000000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count below is for this case alone.
        server->requests.clear();
        c.script();
        // Any exception will do, since the cases fail in different places.
        EXPECT_ANY_THROW(blockOn(engine->announceFile(asked(c.bytes))));
        EXPECT_EQ(server->requests.size(), c.requests);
        EXPECT_FALSE(store->fetch<FileRecord>(kFile).has_value());
        EXPECT_FALSE(store->hasPending());
    }
    // An id without a stored row has nothing to confirm.
    EXPECT_THROW(blockOn(engine->confirmFile(QStringLiteral("f-none"))), EngineError);
}

// Whoever started the call may let go of the engine before the reply
// comes: the call holds it, writes the reply and ends as it would have.
TEST_F(SyncEngineFileAnnounceTest, ACallWhoseEngineIsLetGoBeforeTheReplyStillWritesIt)
{
    struct Case {
        const char* name;
        std::function<QCoro::Task<FileRecord>(SyncEngine&)> call;
        JSONValue reply;
        std::int64_t revision;
    };
    // The order matters: the store is kept between the rounds, and the confirmation needs the row
    // that the announcement wrote.
    const std::vector<Case> cases = {
        {"an announcement",
            [this](SyncEngine& e) -> QCoro::Task<FileRecord> {
                // This lambda reads its captured pointer after being called, so its closure must
                // outlive the call; the cases vector keeps it until the loop is over.
                QCoro::Task<AnnouncedFile> announcing = e.announceFile(asked());
                // Cut down to the file, so that both calls fit one signature.
                co_return (co_await std::move(announcing)).file;
            },
            JSONValue::object({{"object", serverFile(QStringLiteral("pending"), 1)}, {"upload_url", "http://127.0.0.1:9/upload/f1"}}),
            1},
        {"a confirmation", [](SyncEngine& e) { return e.confirmFile(kFile); },
            JSONValue::object({{"object", serverFile(QStringLiteral("ready"), 2)}}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate engine, so that held is the one strong reference outside the call.
        std::shared_ptr<SyncEngine> held = SyncEngine::create(store, server, testing::kMe, clock);
        const std::weak_ptr<SyncEngine> watched = held;
        server->hold();
        QCoro::Task<FileRecord> calling = c.call(*held);
        // From here on only the reference inside the coroutine keeps the engine alive.
        held.reset();
        ASSERT_EQ(server->heldCount(), 1u);
        server->held(0).resolve(c.reply);
        const FileRecord written = blockOn(std::move(calling));
        EXPECT_EQ(written.revision, c.revision);
        EXPECT_EQ(store->fetch<FileRecord>(kFile)->revision, c.revision);
        // The call must also give its reference back, or the engine would never end.
        EXPECT_TRUE(watched.expired()) << "let go once the call has ended";
        // A new transport, so that index 0 is the next case's own request; the engine made in the
        // next round takes it.
        server = std::make_shared<FakeTransport>();
    }
}

} // namespace
} // namespace tf
