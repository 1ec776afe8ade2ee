// The user's picture against the stand-in server in this process: uploaded
// by one person, then downloaded into another person's file cache.

#include "core/media/Avatars.h"
#include "core/media/FileCache.h"
#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/server/SyncTestClient.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

namespace st = server::testing;

struct Device {
    Device(st::Harness& harness, st::SyncTestClient& client)
        : engine(SyncEngine::create(store,
                                    std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(client.token)),
                                    client.userId, Clock::system()))
    {
    }
    std::shared_ptr<Store> store = std::make_shared<Store>(std::nullopt);
    std::shared_ptr<SyncEngine> engine;
};

TEST(AvatarsServerTest, APictureSetOnOneDeviceReachesAnotherPersonsCache)
{
    st::Harness harness;
    st::SyncTestClient ann{harness, QStringLiteral("ann@example.org")};
    st::SyncTestClient ed{harness, QStringLiteral("ed@example.org")};
    const QString listId = st::newId();
    ann.createList(listId, QStringLiteral("Shared"));
    const JSONValue invite = st::at(ann.post(QStringLiteral("/list_memberships"),
                                             JSONValue::object({{"id", st::newId()},
                                                                {"list_id", listId},
                                                                {"email", "ed@example.org"},
                                                                {"role", "viewer"}}))
                                        .body,
                                    "object");
    ed.put(QStringLiteral("/list_memberships/") + st::textAt(invite, "id"), st::with(invite, {{"status", "accepted"}}));

    Device annDevice(harness, ann);
    blockOn(annDevice.engine->walk());
    QTemporaryDir dir;
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, 'p');
    QFile picture(dir.filePath(QStringLiteral("me.png")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(png);
    picture.close();
    blockOn(media::setAvatar(*annDevice.engine, picture.fileName(), QStringLiteral("image/png")));
    const std::optional<QString> key = annDevice.store->fetch<UserRecord>(ann.userId)->avatarKey;
    ASSERT_TRUE(key);
    blockOn(annDevice.engine->sync(false));
    EXPECT_TRUE(annDevice.store->allPending().empty());

    Device edDevice(harness, ed);
    blockOn(edDevice.engine->walk());
    const std::optional<UserRecord> annSeen = edDevice.store->fetch<UserRecord>(ann.userId);
    ASSERT_TRUE(annSeen);
    EXPECT_EQ(annSeen->avatarKey, key);
    const std::shared_ptr<FileCache> cache = FileCache::create(dir.filePath(QStringLiteral("cache")));
    const std::optional<QString> copy = blockOn(cache->avatar(*annSeen, *edDevice.engine));
    ASSERT_TRUE(copy);
    QFile downloaded(*copy);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), png);
    EXPECT_EQ(cache->cachedAvatar(*annSeen), copy);
}

} // namespace
} // namespace tf
