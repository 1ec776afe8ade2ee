/*
 * Drives one pasted PNG through two synced editors: Ann's page takes the paste, her coordinator is
 * nudged, and syncing runs until Bob's store holds the ready file and the same blocks. It then
 * checks the file record, the tile on Bob's page and that a reopened page gives back the blocks
 * and text. The order matters, as each wait sets up what the next step reads.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextView.h"
#include "app/shell/ProgramPasteboard.h"
#include "core/media/FileCache.h"
#include "core/net/SyncCoordinator.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/text/TextStorage.h"
#include "platform/async/WorkPool.h"
#include "testing/app/TwoPageEditorsFixture.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann pastes a screenshot onto a page; the stand-in server carries the
// picture and the page to Bob's device, whose page shows it as a tile.
class PagePasteAcrossDevices : public TwoPageEditorsFixture {
protected:
    PagePasteAcrossDevices() { app::ProgramPasteboard::useMemory(); }

    static QByteArray screenshot()
    {
        QImage image(320, 200, QImage::Format_RGB32);
        // The picture is 320 wide, so the remainder keeps colour values within 0 to 255; x = 300
        // gives a red of 44.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, QColor(x % 256, y % 256, 140));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "PNG"));
        return bytes;
    }
};

TEST_F(PagePasteAcrossDevices, APastedScreenshotUploadsAndShowsAsAnImageTileOnTheSecondDevice)
{
    shareOneToDoAndSync(list, task);
    annsPage = open(*anns, annsHost, QSize(400, 600));
    bobsPage = open(*bobs, bobsHost, QSize(400, 600));
    // Bob's page gets a cache folder of its own inside the test's folder, so his tile cannot draw
    // on a copy cached elsewhere.
    app::PageEditorTesting::setFileCache(*bobsPage, FileCache::create(folder.filePath(QStringLiteral("bobs-cache"))));
    annsHost.show();
    bobsHost.show();

    auto data = std::make_unique<QMimeData>();
    const QByteArray png = screenshot();
    // The data holds a picture and a bare web address, as when a browser copies an image. The
    // picture has to win, or no file record would appear.
    data->setData(QStringLiteral("image/png"), png);
    data->setText(QStringLiteral("https://example.com/screenshot.png"));
    app::ProgramPasteboard::shared().write(std::move(data));
    annsPage->textView()->perform(QStringLiteral("paste:"), nullptr);
    ASSERT_TRUE(runUntil([&] {
        workPool().waitForDone();
        return anns->store().files(task).size() == 1;
    }));
    clock.advance(std::chrono::milliseconds(350));
    anns->coordinator().nudge();

    // Equal blocks alone would also hold for two empty pages, so Bob's must not be empty, and
    // Ann's page must have no unsaved text left.
    ASSERT_TRUE(syncUntil([&] {
        const std::vector<FileRecord> files = bobs->store().files(task);
        return files.size() == 1 && files[0].state == QStringLiteral("ready") && !annsPage->hasUnsavedText()
            && blocksIn(*bobs) == blocksIn(*anns) && !blocksIn(*bobs).empty();
    }));
    const FileRecord file = bobs->store().files(task)[0];
    EXPECT_TRUE(file.name.startsWith(QStringLiteral("Pasted Image "))) << file.name.toStdString();
    EXPECT_TRUE(file.name.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(file.contentType, QStringLiteral("image/png"));
    // PNG bytes are passed on as they are, so the size matches exactly; encoding them again could
    // change it.
    EXPECT_EQ(file.byteSize, png.size());

    const std::map<QString, bool> tile{{QStringLiteral("file:") + file.name, true}};
    // A ready record does not mean the tile has its bytes yet. Bob's window is painted in each
    // round until the tile is described as true.
    ASSERT_TRUE(runUntil([&] {
        (void)bobsHost.grab();
        return bobsPage->describeChildren() == tile;
    })) << "the picture arrives on the second device's tile";
    EXPECT_EQ(bobsPage->describeLines(bobsPage->textView()), annsPage->describeLines(annsPage->textView()));

    // The blocks are copied before the page is deleted, so the new editor, built from the store
    // alone, is measured against what was there before it opened.
    const std::vector<PageBlock> saved = blocksIn(*bobs);
    delete bobsPage;
    bobsPage = open(*bobs, bobsHost, QSize(400, 600));
    drainEvents();
    EXPECT_EQ(bobsPage->blocksForSave().blocks, saved) << "reopened there, the page reads back the same";
    EXPECT_EQ(bobsPage->storage().text(), annsPage->storage().text());
}

} // namespace
} // namespace tf::testing
