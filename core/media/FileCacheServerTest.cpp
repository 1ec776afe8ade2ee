// An attached file reaches another member's file cache through the
// stand-in server in this process.

#include "core/media/FileCache.h"
#include "platform/async/Blocking.h"
#include "testing/media/TwoMembers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

namespace st = server::testing;

// Covers the whole way of an attachment: attached and synced by Ann, seen in Ed's store after a
// walk, and downloaded through his engine.
TEST(FileCacheServerTest, AnAttachedFileIsDownloadedOnceIntoAnotherMembersCache)
{
    testing::TwoMembers two;
    auto& [annStore, annEngine] = two.annDevice;
    auto& [edStore, edEngine] = two.edDevice;
    const QString taskId = st::newId();
    // The task is made before Ann's walk, so that her store holds it when the file is attached to
    // it.
    two.ann.createTask(taskId, two.listId, QStringLiteral("Read the plan"));
    blockOn(annEngine->walk());
    QTemporaryDir dir;
    // The line is 20 bytes long, so the file has 40,000 bytes.
    const QByteArray bytes = QByteArray("The plan, page one.\n").repeated(2000);
    QFile source(dir.filePath(QStringLiteral("plan.txt")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(bytes);
    source.close();
    const FileRecord attached =
        annEngine->details().attachFile(taskId, source.fileName(), QStringLiteral("text/plain"), st::newId());
    // The file has to be on the server before Ed can fetch it; an empty pending list shows that
    // nothing of the attachment is still waiting on Ann's device.
    blockOn(annEngine->sync(false));
    ASSERT_TRUE(annStore->allPending().empty());

    blockOn(edEngine->walk());
    const std::optional<FileRecord> seen = edStore->fetch<FileRecord>(attached.id);
    ASSERT_TRUE(seen);
    const std::shared_ptr<FileCache> cache = FileCache::create(dir.filePath(QStringLiteral("cache")));
    const QString copy = blockOn(cache->file(*seen, *edEngine));
    EXPECT_EQ(copy, dir.filePath(QStringLiteral("cache/files/") + attached.id + QStringLiteral("/plan.txt")));
    QFile downloaded(copy);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), bytes);

    // The copy on disk is found before the engine is asked for an address, so going offline makes
    // no difference.
    edEngine->setOffline(true);
    EXPECT_EQ(blockOn(cache->file(*seen, *edEngine)), copy) << "a hit needs no server";
}

} // namespace
} // namespace tf
