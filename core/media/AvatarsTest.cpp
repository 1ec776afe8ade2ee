/*
 * Drives media::setAvatar against two servers: the fixture's one takes the announcement, and a
 * scripted HTTP server takes the file itself. The success test follows one picture through both
 * and on to the queued key, and a second test takes away the user's own record to show how far the
 * call gets. The last test runs a table of failures, counting the requests at each server to show
 * the step at which the call stopped, and checks that the turn is free again.
 */
#include "core/media/Avatars.h"

#include "core/net/ApiError.h"
#include "core/net/FileAccessError.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "testing/ScriptedHttpServer.h"
#include "testing/store/TableRows.h"
#include "testing/sync/SyncEngineFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::kMe;
using testing::makeUser;

const QString kAvatarPath = QStringLiteral("/users/u-me/avatar");
const QString kKey = QStringLiteral("avatars/u-me/new.png");

// Each test starts with a readable picture, the user's own record in the store without a picture
// key, and an upload server that answers 201. The announcement has no answer yet, so a test that
// gets that far must supply one.
class AvatarsTest : public testing::SyncEngineFixture {
protected:
    QTemporaryDir dir;
    ScriptedHttpServer uploads;
    QString picture = dir.filePath(QStringLiteral("me.png"));
    // Gets one entry per request at the upload server, taken while that request is being served,
    // so it shows whether the engine's turn was held during the upload and not just around it.
    std::vector<bool> busyDuringUpload;

    void writePicture()
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture bytes");
    }
    void SetUp() override
    {
        writePicture();
        // setAvatar puts the new key on this record; without it the call ends in NotFound after
        // the upload.
        put(makeUser(kMe));
        uploads.script = [this](const ScriptedHttpServer::Request&) {
            busyDuringUpload.push_back(engine->networkBusy());
            return ScriptedHttpServer::Reply{201, ""};
        };
    }
    void answerAnnounce(const JSONValue& reply) { server->answer(QStringLiteral("POST"), kAvatarPath, reply); }
    JSONValue announced(const QString& uploadURL) const
    {
        return JSONValue::object({{"key", kKey}, {"upload_url", uploadURL}});
    }
    // Dereferences the fetched record unchecked, so it may be called only while the user's own
    // record is in the store.
    std::optional<QString> myKey() { return store->fetch<UserRecord>(kMe)->avatarKey; }
};

TEST_F(AvatarsTest, UploadsUnderOneTurnThenQueuesTheNewKey)
{
    answerAnnounce(announced(uploads.url(QStringLiteral("/put/1")).toString()));
    blockOn(media::setAvatar(*engine, picture, QStringLiteral("image/png")));

    ASSERT_EQ(server->requests.size(), 1u);
    EXPECT_EQ(server->requests[0].method, QStringLiteral("POST"));
    // The size is that of the file written in SetUp: "picture bytes" is 7 + 1 + 5 = 13 bytes.
    EXPECT_EQ(server->requests[0].body,
              JSONValue::object({{"content_type", QStringLiteral("image/png")}, {"byte_size", 13}}));
    ASSERT_EQ(uploads.requests.size(), 1u);
    EXPECT_EQ(uploads.requests[0].method, QByteArray("PUT"));
    EXPECT_EQ(uploads.requests[0].body, QByteArray("picture bytes"));
    EXPECT_EQ(uploads.requests[0].headers.at("content-type"), QByteArray("image/png"));
    // The upload goes to an address named in a reply, so the request must not carry the user's
    // authorization.
    EXPECT_EQ(uploads.requests[0].headers.count("authorization"), 0u);
    // A single true means one upload, made with the turn held; the next check shows that the turn
    // was given back.
    EXPECT_EQ(busyDuringUpload, std::vector<bool>{true});
    EXPECT_FALSE(engine->networkBusy());
    EXPECT_EQ(myKey(), kKey);
    EXPECT_TRUE(store->pending(EntityType::user, kMe).has_value());
}

TEST_F(AvatarsTest, WithoutTheOwnRecordTheUploadStandsButNothingIsQueued)
{
    // Removes the record that SetUp stored, leaving the announcement and the upload able to
    // succeed.
    testing::clearTables(*store, {"users"});
    answerAnnounce(announced(uploads.url(QStringLiteral("/put/1")).toString()));
    try {
        blockOn(media::setAvatar(*engine, picture, QStringLiteral("image/png")));
        ADD_FAILURE() << "no own record";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.kind(), EngineError::Kind::NotFound);
        EXPECT_EQ(e.text(), kMe);
    }
    // The missing record is noticed only when the key is to be queued, by which time the file has
    // been sent.
    EXPECT_EQ(uploads.requests.size(), 1u);
    EXPECT_FALSE(engine->networkBusy());
    EXPECT_TRUE(store->allPending().empty());
}

TEST_F(AvatarsTest, FailuresChangeNothingAndGiveTheTurnBack)
{
    // One way to fail: arrange sets it up, expected judges the exception, and posts and puts tell
    // whether the announcement and the upload were still sent.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<bool(const std::exception_ptr&)> expected;
        bool posts;
        bool puts;
    };
    // Builds a check for an exact kind and text. The inner lambda copies both, since it is called
    // long after this one has returned. Rethrowing is how the type behind an exception_ptr can be
    // examined.
    const auto engineError = [](EngineError::Kind kind, QString text) {
        return [kind, text](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const EngineError& error) {
                return error.kind() == kind && error.text() == text;
            } catch (...) {
                return false;
            }
        };
    };
    // The cases follow the order of the steps: offline and a missing file send nothing, a bad
    // reply or a refused announcement stops after the POST, and only a refused upload reaches both
    // servers.
    const std::vector<Case> cases = {
        {"offline", [this] { engine->setOffline(true); }, engineError(EngineError::Kind::Offline, {}), false, false},
        {"a missing file", [this] { QFile::remove(picture); },
         [](const std::exception_ptr& e) {
             try {
                 std::rethrow_exception(e);
             } catch (const FileAccessError&) {
                 return true;
             } catch (...) {
                 return false;
             }
         },
         false, false},
        {"no upload address", [this] { answerAnnounce(JSONValue::object({{"key", kKey}})); },
         engineError(EngineError::Kind::NotFound, QStringLiteral("avatar upload")), true, false},
        {"no key", [this] { answerAnnounce(JSONValue::object({{"upload_url", uploads.url("/p").toString()}})); },
         engineError(EngineError::Kind::NotFound, QStringLiteral("avatar upload")), true, false},
        {"a local upload address", [this] { answerAnnounce(announced(QStringLiteral("file:///tmp/x"))); },
         engineError(EngineError::Kind::NotFound, QStringLiteral("avatar upload")), true, false},
        {"a refused announce",
         [this] { server->answerStatus(QStringLiteral("POST"), kAvatarPath, 422, JSONValue::object({})); },
         [](const std::exception_ptr& e) {
             try {
                 std::rethrow_exception(e);
             } catch (const ApiError& error) {
                 return error.status() == 422;
             } catch (...) {
                 return false;
             }
         },
         true, false},
        {"a refused upload",
         [this] {
             answerAnnounce(announced(uploads.url(QStringLiteral("/put/1")).toString()));
             uploads.replyAlways({403, "no"});
         },
         [](const std::exception_ptr& e) {
             try {
                 std::rethrow_exception(e);
             } catch (const ApiError& error) {
                 return error.status() == 403 && error.body() == JSONValue(QStringLiteral("upload failed"));
             } catch (...) {
                 return false;
             }
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what earlier cases left behind: the first leaves the engine offline and the
        // second deletes the picture. Clearing the requests makes the counts below belong to one
        // case.
        writePicture();
        engine->setOffline(false);
        server->requests.clear();
        uploads.requests.clear();
        c.arrange();
        std::exception_ptr failure;
        try {
            blockOn(media::setAvatar(*engine, picture, QStringLiteral("image/png")));
        } catch (...) {
            failure = std::current_exception();
        }
        // Must stop the test here, because rethrowing a null exception_ptr in the check below is
        // undefined.
        ASSERT_TRUE(failure);
        EXPECT_TRUE(c.expected(failure));
        EXPECT_EQ(server->requests.size(), c.posts ? 1u : 0u);
        EXPECT_EQ(uploads.requests.size(), c.puts ? 1u : 0u);
        EXPECT_FALSE(engine->networkBusy());
        EXPECT_EQ(myKey(), std::nullopt);
        EXPECT_FALSE(store->pending(EntityType::user, kMe).has_value());
    }
}

} // namespace
} // namespace tf
