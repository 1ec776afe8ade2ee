// The user's picture against the stand-in server in this process: uploaded
// by one person, then downloaded into another person's file cache.

#include "core/media/Avatars.h"
#include "core/media/FileCache.h"
#include "platform/async/Blocking.h"
#include "testing/media/TwoMembers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

// Ann's and Ed's devices have separate stores and engines, so the picture key and the bytes can
// reach Ed through the server alone.
TEST(AvatarsServerTest, APictureSetOnOneDeviceReachesAnotherPersonsCache)
{
    testing::TwoMembers two;
    auto& [annStore, annEngine] = two.annDevice;
    auto& [edStore, edEngine] = two.edDevice;
    // The walk comes before setAvatar, because the new key is queued on the user record already in
    // Ann's store.
    blockOn(annEngine->walk());
    QTemporaryDir dir;
    // The length 8 is given explicitly; with the 24 filler bytes the picture is 32 bytes long.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, 'p');
    QFile picture(dir.filePath(QStringLiteral("me.png")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(png);
    picture.close();
    blockOn(media::setAvatar(*annEngine, picture.fileName(), QStringLiteral("image/png")));
    const std::optional<QString> key = annStore->fetch<UserRecord>(two.ann.userId)->avatarKey;
    ASSERT_TRUE(key);
    // Until this sync the new key is only a local edit of Ann's, so Ed's walk has to follow it.
    blockOn(annEngine->sync(false));
    EXPECT_TRUE(annStore->allPending().empty());

    blockOn(edEngine->walk());
    const std::optional<UserRecord> annSeen = edStore->fetch<UserRecord>(two.ann.userId);
    ASSERT_TRUE(annSeen);
    EXPECT_EQ(annSeen->avatarKey, key);
    const std::shared_ptr<FileCache> cache = FileCache::create(dir.filePath(QStringLiteral("cache")));
    const std::optional<QString> copy = blockOn(cache->avatar(*annSeen, *edEngine));
    ASSERT_TRUE(copy);
    QFile downloaded(*copy);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), png);
    // The lookup without an engine must find the very path that the download returned.
    EXPECT_EQ(cache->cachedAvatar(*annSeen), copy);
}

} // namespace
} // namespace tf
