/*
 * Checks what a tile shows for each kind of item, and how its loads start, carry on and are
 * cancelled. The fixture gives a real tile its own caches in a temporary folder. Their page loader
 * counts its calls and then sleeps on the test's clock, so a link's load stays pending until a
 * test moves the time on. The tests build records, configure the tile and read its getters, while
 * `arrived` counts the late pictures reported back.
 */
#include "app/views/KindTile.h"

#include "core/media/FileCache.h"
#include "core/media/LinkMarks.h"
#include "core/media/LinkPreviews.h"
#include "testing/app/TaskListFixture.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::testing;

namespace {

// The order of the members matters: `previews` needs `folder`, `marks` needs `previews`, and the
// tile needs both caches. They are destroyed in reverse, so the tile goes before the folder its
// files lie in.
class KindTileTest : public TaskListFixture {
protected:
    QTemporaryDir folder;
    int pageLoads = 0;
    std::shared_ptr<LinkPreviews> previews = LinkPreviews::create(
        folder.filePath(QStringLiteral("previews")),
        [this](QUrl) -> QCoro::Task<std::optional<LinkPreviews::Page>> {
            // Counted before the wait, so a load shows in `pageLoads` once it starts, even if it
            // never ends.
            ++pageLoads;
            // A page that takes an hour of the test's time to answer nothing.
            co_await clock.sleep(1h);
            co_return std::nullopt;
        },
        [](QUrl) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; });
    std::shared_ptr<LinkMarks> marks = std::make_shared<LinkMarks>(previews);
    std::shared_ptr<FileCache> files = FileCache::create(folder.filePath(QStringLiteral("files")));
    app::KindTile tile{app::KindTile::Sources{marks, files}};
    int arrived = 0;

    KindTileTest() { tile.resize(30, 30); }

    TaskRecord item(TaskRecord::Kind kind, std::optional<QString> url = std::nullopt)
    {
        // The id comes from the kind alone, so two items of one kind share an id unless the test
        // sets another.
        TaskRecord t = makeTask(QStringLiteral("t-") + QString::number(static_cast<int>(kind)), QStringLiteral("l"));
        t.setKind(kind);
        t.url = std::move(url);
        return t;
    }
    void configure(const TaskRecord& t, std::optional<QString> type = std::nullopt)
    {
        tile.configure(t, type, model->palette(), *model, [this] { ++arrived; });
    }
    FileRecord putFile(const TaskRecord& t, const QString& contentType)
    {
        FileRecord f;
        f.id = QStringLiteral("f-") + t.id;
        f.revision = 1;
        f.taskID = t.id;
        f.listID = t.listID;
        f.uploaderID = account.userID;
        f.name = QStringLiteral("photo.png");
        f.contentType = contentType;
        f.state = FileRecord::ready;
        model->store().write([&](sql::Handle& h) {
            RowCoding::insert(h, t);
            RowCoding::insert(h, f);
        });
        return f;
    }
};

} // namespace

TEST_F(KindTileTest, EachKindShowsItsMark)
{
    const QString known = QStringLiteral("https://example.com/none");
    // With the address already known to have no mark, the link case needs no load, which the
    // checks on `loading()` and `pageLoads` rely on.
    marks->markEmpty(known);
    TaskRecord untyped = item(TaskRecord::Kind::file);
    untyped.id = QStringLiteral("t-untyped");
    putFile(untyped, QStringLiteral("application/octet-stream"));
    struct Case {
        const char* what;
        TaskRecord item;
        std::optional<QString> type;
        QString label;
        app::KindTile::Glyph glyph;
        QString spoken;
    };
    // A type is cut to four capitals on the tile but spoken in full: "Archive" gives "ARCH" and
    // "Archive file". Without a type the label is "FILE".
    const Case cases[] = {
        {"a to-do", item(TaskRecord::Kind::todo), {}, "\u2610", app::KindTile::Glyph::none, "To-do"},
        {"a page", item(TaskRecord::Kind::page), {}, "", app::KindTile::Glyph::page, "Page"},
        {"a link known to have no mark", item(TaskRecord::Kind::link, known), {}, "\u2197", app::KindTile::Glyph::none, "Link"},
        {"a file without a type", untyped, {}, "FILE", app::KindTile::Glyph::none, "File"},
        {"a file with a long type", untyped, QStringLiteral("Archive"), "ARCH", app::KindTile::Glyph::none, "Archive file"},
    };
    // One tile runs through the cases in turn, so each also proves that nothing is left of the one
    // before: the page's glyph must be gone when the link follows.
    for (const Case& c : cases) {
        configure(c.item, c.type);
        EXPECT_EQ(tile.label(), c.label) << c.what;
        EXPECT_EQ(tile.glyph(), c.glyph) << c.what;
        EXPECT_EQ(tile.accessibleName(), c.spoken) << c.what;
        EXPECT_TRUE(tile.image().isNull()) << c.what;
        EXPECT_FALSE(tile.pictureEdge()) << c.what;
        EXPECT_FALSE(tile.loading()) << c.what;
    }
    EXPECT_EQ(pageLoads, 0);
}

TEST_F(KindTileTest, ACachedPictureShowsAsAThumbnailWithAnEdge)
{
    const TaskRecord photo = item(TaskRecord::Kind::file);
    const FileRecord file = putFile(photo, QStringLiteral("image/png"));
    // Saving the picture under the cache's own key for the record makes it count as already
    // fetched.
    const QString path = QDir(folder.filePath(QStringLiteral("files"))).filePath(*FileCache::fileKey(file));
    QDir().mkpath(QFileInfo(path).path());
    // Both sides exceed 66, so the size check below holds only if the picture was scaled down, to
    // at most 66×33 with its proportions kept.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));
    configure(photo, QStringLiteral("PNG"));
    // No events are drained first: a cached picture has to show before `configure` returns.
    ASSERT_FALSE(tile.image().isNull());
    EXPECT_LE(std::max(tile.image().width(), tile.image().height()), app::KindTile::thumbnailPixels);
    EXPECT_TRUE(tile.pictureEdge());
    EXPECT_TRUE(tile.label().isEmpty());
}

TEST_F(KindTileTest, OneLoadPerAddressCancelledWhenTheTileShowsSomethingElse)
{
    const QString address = QStringLiteral("https://example.com/page");
    const TaskRecord link = item(TaskRecord::Kind::link, address);
    configure(link);
    EXPECT_EQ(tile.loadingAddress(), address);
    EXPECT_TRUE(tile.loading());
    EXPECT_EQ(tile.label(), QStringLiteral("\u2197"));
    // Lets the load reach the page loader, so the second `configure` meets one that is already
    // waiting.
    drainEvents();
    configure(link);
    drainEvents();
    EXPECT_EQ(pageLoads, 1) << "the running load is kept";

    configure(item(TaskRecord::Kind::todo));
    EXPECT_FALSE(tile.loading());
    EXPECT_FALSE(tile.loadingAddress().has_value());
    // Two hours pass the page's one-hour sleep, so the wait ends while the tile shows the to-do.
    clock.advance(2h);
    drainEvents();
    EXPECT_EQ(arrived, 0) << "a late load leaves the reused tile alone";
    EXPECT_EQ(tile.label(), QStringLiteral("\u2610"));
}
