/*
 * Checks the preview card of the detail pane for links, pictures, videos and documents. The
 * fixture swaps in a link-preview store that counts its page loads and a file cache in a temporary
 * folder, so most tests decide exactly what has been fetched and when. A test puts an item in the
 * store, selects it, and waits with runUntil for the card or the pane's own records to catch up.
 * Fetches that sleep on the test's clock move on when pass() advances it.
 */
#include "app/detail/card/TaskDetailViewControllerTesting.h"

#include "app/detail/previews/FillImageView.h"
#include "app/detail/previews/ItemPreview.h"
#include "app/views/video/VideoBadgeView.h"
#include "core/media/FileCache.h"
#include "core/media/LinkPreviews.h"
#include "testing/app/DetailPaneFixture.h"
#include "testing/app/TestClips.h"
#include "testing/media/PageServer.h"
#include "testing/media/PngBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tf::testing {
namespace {

// The pane's cards over a preview store whose pages answer after a second
// of the test's clock, and a file cache of the test's own.
class DetailPreview : public DetailPaneFixture {
protected:
    // Declared before the store and the cache that keep files in it, so it is created first and
    // removed last.
    QTemporaryDir folder;
    // Lets a test prove that a redraw or a second visit did not load the page again.
    int pageLoads = 0;
    // The first loader answers after one second of the test's clock, which leaves room to act
    // while a fetch is under way. The second answers with nothing.
    std::shared_ptr<LinkPreviews> previews = LinkPreviews::create(
        folder.filePath(QStringLiteral("previews")),
        [this](QUrl url) -> QCoro::Task<std::optional<LinkPreviews::Page>> {
            ++pageLoads;
            co_await clock.sleep(1s);
            co_return LinkPreviews::Page{
                QStringLiteral("<html><head><title>Paints</title>"
                               "<meta property=\"og:description\" content=\"Fresh colours\"></head></html>"),
                url};
        },
        [](QUrl) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; });
    std::shared_ptr<FileCache> cache = FileCache::create(folder.filePath(QStringLiteral("files")));
    // Declared last, so it runs first on destruction and takes the cache out of its shared place
    // before the cache and its folder go.
    QScopeGuard<std::function<void()>> restore{[] { FileCache::setShared(nullptr); }};

    DetailPreview() { FileCache::setShared(cache); }

    // Replaces just the preview store of the pane. The function reads the member when called, so a
    // test may assign another store to `previews` beforehand. Link tests call this before
    // selecting the link, so that its first fetch already goes to the test's store.
    app::TaskDetailViewController& watched()
    {
        app::TaskDetailViewController& p = open();
        app::TaskDetailViewControllerTesting::outside(p).linkPreviews = [this] { return previews; };
        return p;
    }

    QString linkItem(const QString& title, const QString& address)
    {
        const QString id = addTask(title);
        changeTask(id, [&](TaskRecord& t) {
            t.setKind(TaskRecord::Kind::link);
            t.url = address;
        });
        return id;
    }

    // Takes the record by reference because it writes the task and list ids into it. The caller's
    // copy then matches the stored one when it is used later, for example to find its path in the
    // cache.
    QString fileItem(const QString& title, FileRecord& file)
    {
        const QString id = addTask(title);
        changeTask(id, [](TaskRecord& t) { t.setKind(TaskRecord::Kind::file); });
        file.taskID = id;
        file.listID = list;
        put(file);
        return id;
    }

    static FileRecord picture(const QString& id, const QString& state)
    {
        FileRecord file;
        file.id = id;
        file.name = QStringLiteral("swatch.png");
        file.contentType = QStringLiteral("image/png");
        file.byteSize = 2000;
        file.state = state;
        return file;
    }

    // Where the cache keeps this file's bytes. The record must have a key, since the result of
    // fileKey is dereferenced unchecked. The parent folder is made first because the code that
    // writes the file would not create it.
    QString cachePath(const FileRecord& file)
    {
        const QString path = cache->directory() + QLatin1Char('/') + *FileCache::fileKey(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        return path;
    }

    // Starts from picture() for the size and state, then replaces the name and type.
    static FileRecord ready(const QString& id, const QString& name, const QString& type)
    {
        FileRecord file = picture(id, FileRecord::ready);
        file.name = name;
        file.contentType = type;
        return file;
    }

    // The 20 by 10 size is what the picture test looks for on the card. The function returns
    // nothing because ASSERT_TRUE needs a void function.
    void putInCache(const FileRecord& file)
    {
        const QString path = cachePath(file);
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(path, "PNG"));
    }

    // Advancing the clock wakes the sleeping fetches, and draining the events lets what they set
    // off reach the card.
    void pass(std::chrono::milliseconds time)
    {
        clock.advance(time);
        drainEvents();
    }
};

TEST_F(DetailPreview, ALinkCardShowsItsSiteThenTheFetchedDescription)
{
    struct Case {
        const char* address;
        const char* site;
    };
    const Case cases[] = {
        {"https://www.paint.example/colours", "paint.example"},
        {"https://shop.example/", "shop.example"},
        {"not an address", "not an address"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::TaskDetailViewController::siteOf(QString::fromUtf8(c.address)), QString::fromUtf8(c.site))
            << c.address;
    }

    const QString id = linkItem(QStringLiteral("Paints"), QStringLiteral("https://www.paint.example/colours"));
    app::TaskDetailViewController& p = watched();
    select({id});
    app::detail::ItemPreview& card = *p.itemPreview();
    // The clock has not moved yet, so the page has not answered: the card must show the bare site
    // while the load is waiting.
    ASSERT_TRUE(runUntil([&] { return card.isVisibleTo(&p) && !card.meta()->text().isEmpty(); }));
    EXPECT_TRUE(card.opensLink);
    EXPECT_EQ(card.mark()->text(), QStringLiteral("\u2197 paint.example"));
    EXPECT_EQ(card.meta()->text(), QStringLiteral("paint.example"));
    EXPECT_EQ(pageLoads, 1);

    pass(1s);
    // The second pass finds the fetched preview in memory and asks for no other.
    ASSERT_TRUE(runUntil([&] { return card.meta()->text() == QStringLiteral("paint.example \u00b7 Fresh colours"); }));
    pass(2s);
    EXPECT_EQ(pageLoads, 1);
}

TEST_F(DetailPreview, ASwitchDuringAFetchLeavesTheNewCardAloneAndKeepsThePreview)
{
    const QString link = linkItem(QStringLiteral("Paints"), QStringLiteral("https://paint.example/"));
    const QString plain = addTask(QStringLiteral("Plain"));
    app::TaskDetailViewController& p = watched();
    select({link});
    // Waiting for the load to start puts the switch to the other to-do in the middle of the
    // loader's one-second sleep.
    ASSERT_TRUE(runUntil([&] { return pageLoads == 1; }));
    select({plain});
    EXPECT_FALSE(p.itemPreview()->isVisibleTo(&p)) << "a to-do has no card";

    pass(1s);
    // Leaving the link does not throw its fetch away: the answer still ends up in the store, ready
    // for the next visit.
    ASSERT_TRUE(runUntil([&] { return previews->inMemory(QStringLiteral("https://paint.example/")); }));
    drainEvents();
    EXPECT_FALSE(p.itemPreview()->isVisibleTo(&p)) << "the old fetch does not redraw the new to-do";

    select({link});
    // Checked straight after the selection, without waiting or moving the clock, so the text can
    // come only from memory.
    EXPECT_EQ(p.itemPreview()->meta()->text(), QStringLiteral("paint.example \u00b7 Fresh colours"))
        << "shown at once from the store";
}

TEST_F(DetailPreview, AFilePictureIsFetchedOnceAndAnUploadingOneNever)
{
    FileRecord uploading = picture(QStringLiteral("f-up"), QStringLiteral("uploading"));
    const QString waiting = fileItem(QStringLiteral("Uploading"), uploading);
    FileRecord ready = picture(QStringLiteral("f-ready"), FileRecord::ready);
    const QString shown = fileItem(QStringLiteral("Ready"), ready);

    select({waiting});
    app::TaskDetailViewController& p = watched();
    app::detail::ItemPreview& card = *p.itemPreview();
    EXPECT_TRUE(card.isVisibleTo(&p));
    EXPECT_FALSE(card.opensLink);
    EXPECT_TRUE(card.meta()->text().startsWith(QStringLiteral("swatch.png \u00b7 "))) << card.meta()->text().toStdString();
    EXPECT_TRUE(p.fetchingPreview().isEmpty()) << "an upload that is not ready is not downloaded";

    // The download fails here (no server): the card shows what it has and tries no more.
    select({shown});
    // The id goes into the set as soon as the fetch starts.
    EXPECT_EQ(p.fetchingPreview(), QSet<QString>{ready.id});
    drainEvents();
    select({waiting});
    select({shown});
    // The id stays in the set after the failed download, so coming back to the item starts no
    // second one.
    EXPECT_EQ(p.fetchingPreview().size(), 1);
    EXPECT_TRUE(card.picture()->image().isNull()) << "no picture yet";

    // Puts the bytes in place behind the pane's back. The reload must then find the local copy,
    // although the earlier download failed.
    putInCache(ready);
    p.reload();
    drainEvents();
    EXPECT_TRUE(card.meta()->text().startsWith(QStringLiteral("swatch.png")));
    EXPECT_EQ(card.picture()->image().size(), QSize(20, 10)) << "the local copy is the picture";
}

// The card's tip shows a file's name as it stands, whether or not it looks
// like markup.
TEST_F(DetailPreview, TheCardsTipShowsTheFilesNameAsItStands)
{
    // Gives the two records different ids, so the second does not replace the first.
    int n = 0;
    for (const QString& name : {QStringLiteral("Q&A.pdf"), QStringLiteral("<b>draft</b> & notes.pdf")}) {
        FileRecord file = ready(QStringLiteral("f-tip-") + QString::number(++n), name, QStringLiteral("application/pdf"));
        select({fileItem(name, file)});
        const QString tip = watched().itemPreview()->toolTip();
        QTextDocument shown;
        // Qt's tooltips make the same guess between rich and plain text, so the tip is read here
        // as the user would see it. A name such as "<b>draft</b>" comes through unchanged only if
        // its markup was escaped.
        if (Qt::mightBeRichText(tip)) {
            shown.setHtml(tip);
        } else {
            shown.setPlainText(tip);
        }
        EXPECT_EQ(shown.toPlainText(), name);
    }
}

TEST_F(DetailPreview, ALinkToALocalPageIsDescribedFromThePageAndItsPicture)
{
    PageServer web;
    web.serve("/wide.png", PageServer::Reply{200, pngBytes({64, 32}, Qt::blue), {{"Content-Type", "image/png"}}});
    // The picture's address is relative, so it has to be resolved against the page's own address
    // before it can be fetched.
    web.page("/paint", "<html><head><title>Paint</title><meta property=\"og:description\" content=\"Fresh colours\">"
                       "<meta property=\"og:image\" content=\"/wide.png\"></head></html>");
    // Made with a folder alone, without the fixture's loaders, so pages and pictures really come
    // over HTTP from the local server. It has to be in place before the link is selected.
    previews = LinkPreviews::create(folder.filePath(QStringLiteral("web-previews")));

    const QString id = linkItem(QStringLiteral("Paint"), web.address("/paint"));
    app::TaskDetailViewController& p = watched();
    select({id});
    app::detail::ItemPreview& card = *p.itemPreview();
    ASSERT_TRUE(runUntil([&] { return card.meta()->text() == QStringLiteral("127.0.0.1 \u00b7 Fresh colours"); }));
    ASSERT_TRUE(runUntil([&] { return !card.picture()->image().isNull(); }));
    EXPECT_EQ(card.picture()->image().size(), QSize(64, 32)) << "the page's picture fills the card";
    EXPECT_EQ(web.count("/paint"), 1);

    p.reload();
    drainEvents();
    EXPECT_EQ(web.count("/paint"), 1) << "a redraw reads the kept preview";
}

TEST_F(DetailPreview, AVideoShowsItsStillAndLengthThenPlaysInPlace)
{
    FileRecord clip = ready(QStringLiteral("f-clip"), QStringLiteral("walk.avi"), QStringLiteral("video/x-msvideo"));
    // The clip is written to the cache before the item is selected, so the pane finds a local copy
    // and needs no download.
    ASSERT_TRUE(writeVideoClip(cachePath(clip), QSize(64, 48), 20, 1, 10));
    const QString id = fileItem(QStringLiteral("Walk"), clip);
    app::TaskDetailViewController& p = watched();
    select({id});
    app::detail::ItemPreview& card = *p.itemPreview();
    // The still is made in the background. Its arrival in the pane's record comes first, and the
    // drain after it lets the card redraw.
    ASSERT_TRUE(runUntil([&] { return p.videoStills().contains(clip.id); }));
    drainEvents();
    EXPECT_EQ(card.picture()->image().size(), QSize(64, 48)) << "the still fills the card";
    EXPECT_EQ(card.badge()->length(), QStringLiteral("0:02"));
    EXPECT_FALSE(card.playing());

    QTest::mouseClick(card.box(), Qt::LeftButton, {}, card.box()->rect().center());
    ASSERT_TRUE(runUntil([&] { return card.playing().has_value(); }));
    EXPECT_EQ(card.playing(), clip.id);
    p.reload();
    // A reload must leave the running player alone while the same to-do is shown, or a change in
    // the store would stop the video.
    EXPECT_EQ(card.playing(), clip.id) << "a redraw of the same to-do keeps it playing";
}

TEST_F(DetailPreview, ADocumentShowsItsFirstPageOnceRendered)
{
    FileRecord report = ready(QStringLiteral("f-pdf"), QStringLiteral("report.pdf"), QStringLiteral("application/pdf"));
    {
        // The block matters: at its end the painter goes first and then the writer, which finishes
        // the PDF before the pane reads it.
        QPdfWriter writer(cachePath(report));
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 2000, 2000), Qt::red);
    }
    const QString id = fileItem(QStringLiteral("Report"), report);
    app::TaskDetailViewController& p = watched();
    select({id});
    app::detail::ItemPreview& card = *p.itemPreview();
    // Rendered pages are kept by file id, apart from the pictures, and arrive after the selection.
    ASSERT_TRUE(runUntil([&] { return p.documentPages().contains(report.id); }));
    drainEvents();
    const QImage page = p.documentPages().at(report.id);
    EXPECT_GT(page.height(), page.width()) << "an A4 page stands upright";
    EXPECT_GT(page.pixelColor(page.width() / 2, page.height() / 2).red(), 200);
    // A document has a view of its own on the card, so the picture view stays empty.
    EXPECT_TRUE(card.documentView()->isVisibleTo(&card));
    EXPECT_TRUE(card.picture()->image().isNull()) << "a page, not a picture";
    // The id is in the set even though the file was in the cache from the start, and it stays
    // there once the page is rendered.
    EXPECT_EQ(p.fetchingPreview(), QSet<QString>{report.id}) << "fetched once";
}

} // namespace
} // namespace tf::testing
