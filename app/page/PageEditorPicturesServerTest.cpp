#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextView.h"
#include "core/media/FileCache.h"
#include "core/media/LinkPreviews.h"
#include "core/net/SyncCoordinator.h"
#include "core/pages/PageText.h"
#include "core/sync/DetailEdits.h"
#include "core/sync/LinkEdits.h"
#include "core/sync/PageEdits.h"
#include "core/sync/PageReads.h"
#include "core/sync/SyncEngine.h"
#include "kit/text/TextStorage.h"
#include "testing/app/TwoPageEditorsFixture.h"
#include "testing/app/TestClips.h"
#include "testing/media/PageServer.h"

#include <QBuffer>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;

// PNG loses nothing, so a pixel read back at the far end can be compared exactly. The buffer
// writes straight into `data` and has to be open before the image is saved.
QByteArray pngOf(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Ann's page shows what Bob attaches on his device while he writes on the
// page, against the stand-in server; links point at a loopback web server.
class PagePicturesAcrossDevices : public TwoPageEditorsFixture {
protected:
    // Has to hold its replies before Ann's editor first asks for the link: an address is asked for
    // once, and a failed try is not repeated.
    PageServer web;

    app::PageEditor* open(app::AppModel& m, QWidget& host)
    {
        app::PageEditor* editor = TwoPageEditorsFixture::open(m, host, QSize(400, 600));
        host.resize(400, 1200);
        host.show();
        return editor;
    }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        // The file is closed as the function returns, so its bytes are written out before the
        // caller uses the path.
        const QString path = folder.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }

    // Reads the device's store and not its editor, so typing that is not yet saved does not show
    // here.
    static std::vector<PageBlock> stored(app::AppModel& m, const QString& id)
    {
        return m.store().read([&](sql::Handle& h) { return PageReads::blocks(id, h); });
    }
};

TEST_F(PagePicturesAcrossDevices, ABobsPicturesStillLengthAndLinkTileShowOnAnnsPageAndHisPageReopensTheSame)
{
    shareOneToDoAndSync(list, task);
    web.serve("/wide.png", PageServer::Reply{200, pngOf({64, 32}, Qt::blue), {{"Content-Type", "image/png"}}});
    // The picture's address is relative, so it has to be resolved against the page's own address
    // before it can be fetched.
    web.page("/paint", "<html><head><title>Paint</title><meta property=\"og:image\" content=\"/wide.png\"></head></html>");
    annsPage = open(*anns, annsHost);
    // A fetch takes the cache the editor holds when it starts, so both are set before there is a
    // tile to ask for.
    app::PageEditorTesting::setFileCache(*annsPage, FileCache::create(folder.filePath(QStringLiteral("anns-cache"))));
    app::PageEditorTesting::setLinkPreviews(*annsPage, LinkPreviews::create(folder.filePath(QStringLiteral("previews"))));
    bobsPage = open(*bobs, bobsHost);

    const QString wall = write(QStringLiteral("wall.png"), pngOf({48, 36}, Qt::red));
    const QString clip = folder.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(writeVideoClip(clip, QSize(64, 48), 30, 1, 10));
    SyncEngine& engine = bobs->engine();
    const FileRecord image = engine.details().attachFile(task, wall, QStringLiteral("image/png"), st::newId());
    const FileRecord video = engine.details().attachFile(task, clip, QStringLiteral("video/x-msvideo"), st::newId());
    const LinkRecord link = engine.links().addLink(task, web.address("/paint"), {}, st::newId());
    const std::vector<PageBlock> blocks{PageBlock::textBlock("Look", std::nullopt, {}, "t1"),
        PageBlock::child(Kind::file, image.id, "f1"), PageBlock::divider("d1"), PageBlock::child(Kind::file, video.id, "f2"),
        PageBlock::child(Kind::link, link.id, "l1")};
    // The edits lead from what Bob's store holds now to the wanted blocks and go past his open
    // editor, which shows them once the change is noted and the events have run.
    engine.pages().editPage(task, PageText::edits(stored(*bobs, task), blocks));
    bobs->noteStoreChange();
    drainEvents();
    // Two files, a divider and a link stand as one replacement character each: 2 + 1 + 1 = 4.
    ASSERT_EQ(bobsPage->storage().text().count(QChar::ObjectReplacementCharacter), 4);
    // "Look" fills positions 0 to 3, so 4 is the end of the first line and the typing makes it
    // "Look here".
    bobsPage->textView()->setSelectedRange({4, 0});
    bobsPage->textView()->textCursor().insertText(QStringLiteral(" here"));
    clock.advance(std::chrono::milliseconds(350));
    bobs->coordinator().nudge();

    const QString imageKey = QStringLiteral("file:") + image.id.toLower();
    const QString videoKey = QStringLiteral("file:") + video.id.toLower();
    const QString linkKey = QStringLiteral("link:") + link.id.toLower();
    // Asked again each round, because picture() answers nothing while a fetch runs. The length is
    // asked for apart from the still, as a video can yield one without the other.
    ASSERT_TRUE(syncUntil([&] {
        annsPage->grab();
        return annsPage->storage().text().startsWith(QStringLiteral("Look here\n"))
            && annsPage->picture(imageKey) && annsPage->picture(videoKey) && annsPage->videoLength(videoKey)
            && annsPage->picture(linkKey);
    })) << annsPage->storage().text().toStdString();
    // The sources are far below the 1200 a tile's picture may measure, so they keep their sizes.
    EXPECT_EQ(annsPage->picture(imageKey)->size(), QSize(48, 36));
    EXPECT_EQ(QColor(annsPage->picture(imageKey)->pixel(3, 3)), QColor(Qt::red));
    EXPECT_EQ(annsPage->videoLength(videoKey), QStringLiteral("0:03"));
    EXPECT_EQ(annsPage->picture(videoKey)->size(), QSize(64, 48));
    EXPECT_EQ(annsPage->picture(linkKey)->size(), QSize(64, 32));
    ASSERT_TRUE(runUntil([&] { return work.pending() == 0; }));
    EXPECT_FALSE(app::PageEditorTesting::dirty(*annsPage)) << "pictures arriving change nothing on the page";
    EXPECT_FALSE(annsPage->undoManager().canUndo());

    // Equal stores alone would not do: text still held by Bob's editor is in neither of them.
    ASSERT_TRUE(syncUntil([&] { return !bobsPage->hasUnsavedText() && stored(*anns, task) == stored(*bobs, task); }));
    const std::vector<PageBlock> saved = stored(*bobs, task);
    EXPECT_EQ(bobsPage->blocksForSave().blocks, saved);
    // The old editor goes first, so the new one has nothing but the store to build its page from.
    delete bobsPage;
    bobsPage = open(*bobs, bobsHost);
    drainEvents();
    EXPECT_EQ(bobsPage->blocksForSave().blocks, saved) << "reopened, every embed kind reads back the same";
    EXPECT_EQ(annsPage->blocksForSave().blocks, saved);
}

} // namespace
} // namespace tf::testing
