/*
 * Drives a single page editor over a local store and checks its tile pictures, link previews,
 * inline video player and tick motion. The test's own file cache is made the shared one and copies
 * are laid into it by hand, so a fetch can find its file without a server. Drawing the editor or
 * asking it for a picture starts a fetch, and the tests wait for the deferred work to reach zero
 * before they look at the result. Link pictures stay outside that count and are waited for by
 * asking again.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/views/video/InlineVideoView.h"
#include "core/media/FileCache.h"
#include "core/media/LinkPreviews.h"
#include "testing/app/PageEditorFixture.h"

#include <QBuffer>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;

// One flat colour in a format that loses nothing, so a single pixel can speak for the whole
// picture.
QByteArray png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A page editor whose file cache is a folder of the test's, with the
// files' copies put there by hand.
class PagePictures : public PageEditorFixture {
protected:
    QTemporaryDir folder;
    // Members are built in the order they are declared: the folder has to exist before its path is
    // used here, and it is removed only after this pointer has gone.
    std::shared_ptr<FileCache> cache = FileCache::create(folder.filePath(QStringLiteral("cache")));
    // Needed beside pending(), which is 0 both before a fetch starts and after it ends; the number
    // of finishes tells the two apart.
    QSignalSpy finished{&work, &app::DeferredWork::deferredDidFinish};

    // An editor with no cache of its own falls back on the shared one. That outlives a test, so
    // the destructor clears it; otherwise the next test could meet a cache whose folder is gone.
    PagePictures() { FileCache::setShared(cache); }
    ~PagePictures() override { FileCache::setShared(nullptr); }

    FileRecord file(const QString& id, const QString& name, const QString& type, const QString& state = "ready")
    {
        FileRecord f;
        f.id = id;
        f.taskID = task;
        f.listID = list;
        f.name = name;
        f.contentType = type;
        f.byteSize = 1000;
        f.state = state;
        // The update answers false when there is no such row, so the first call for an id inserts
        // and a later one overwrites, as when "uploading" becomes "ready". An open editor is not
        // told of it here.
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, f))
                RowCoding::insert(h, f);
        });
        return f;
    }

    // The copy has to lie where the cache will look, so the path comes from the cache's own key
    // for the record; call it only for a record that has one. A failed ASSERT leaves this helper
    // alone, and the test goes on.
    void putCopy(const FileRecord& f, const QByteArray& bytes)
    {
        const QString path = cache->directory() + u'/' + *FileCache::fileKey(f);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // Draws the editor's views, as the window would.
    static void draw(app::PageEditor& editor)
    {
        editor.grab();
        drainEvents();
    }

    // Runs the event loop while it waits, which the fetches need in order to resume. It answers
    // true at once when nothing is pending, so the fetch has to be started before the call.
    bool settles() const
    {
        return QTest::qWaitFor([&] { return work.pending() == 0; }, 8000);
    }
};

TEST_F(PagePictures, AFilesPictureIsFetchedOncePerStateCountedAsDeferredWorkAndChangesNothingOnThePage)
{
    // The copy is in the cache from the start, so the state alone keeps the picture from being
    // fetched.
    FileRecord image = file("I-1", "wall.png", "image/png", "uploading");
    putCopy(image, png({40, 30}, Qt::red));
    setPage({PageBlock::textBlock("Paint", std::nullopt, {}, "t1"), PageBlock::child(Kind::file, "I-1", "f1")});
    app::PageEditor* editor = open();
    draw(*editor);
    EXPECT_EQ(work.pending(), 0) << "a file still uploading is never fetched";
    EXPECT_FALSE(editor->picture(QStringLiteral("file:i-1")));
    const kit::AttributedText before = editor->storage().attributedText();

    // The state is part of what is marked as asked: "file:i-1|uploading" is used up,
    // "file:i-1|ready" is new and may be fetched. The editor looks through the children it has
    // loaded, so it sees the new state after refresh().
    file("I-1", "wall.png", "image/png", "ready");
    editor->refresh();
    // Even with the copy at hand the first ask comes back empty: it starts the fetch and returns.
    EXPECT_FALSE(editor->picture(QStringLiteral("file:i-1")));
    EXPECT_LE(work.pending(), 1) << "the ready state is fetched once, as deferred work (it may be done already)";
    draw(*editor);
    draw(*editor);
    ASSERT_TRUE(settles());
    EXPECT_EQ(finished.count(), 1) << "once, however often it was drawn";
    const std::optional<QImage> picture = editor->picture(QStringLiteral("file:i-1"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(40, 30));
    EXPECT_EQ(QColor(picture->pixel(5, 5)), QColor(Qt::red));
    draw(*editor);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(editor->describeChildren().at(QStringLiteral("file:wall.png")), true);

    EXPECT_EQ(editor->storage().attributedText(), before) << "a picture changes no text or key";
    EXPECT_FALSE(editor->undoManager().canUndo());
    EXPECT_FALSE(app::PageEditorTesting::dirty(*editor));
    // A save could still be waiting on its delay, so the delay is passed before the writer's calls
    // are looked at.
    passSaveDelay();
    EXPECT_EQ(writer->calls, std::vector<QString>());
}

TEST_F(PagePictures, AFailedPictureLeavesTheCardBareLowersTheCountAndIsNotAskedAgain)
{
    struct Case {
        const char* name;
        QString type;
        QString fileName;
        // Empty means that no copy is laid into the cache, so there is nothing there to decode.
        std::optional<QByteArray> copy;
    };
    const Case cases[] = {
        {"a broken image", "image/png", "broken.png", QByteArray("not a picture")},
        {"a broken video", "video/mp4", "broken.mp4", QByteArray("not a video either")},
        {"a copy that cannot be had", "image/png", "..", std::nullopt},
    };
    int id = 0;
    for (const Case& c : cases) {
        const QString fileID = QStringLiteral("B-%1").arg(++id);
        const FileRecord f = file(fileID, c.fileName, c.type);
        if (c.copy)
            putCopy(f, *c.copy);
        setPage({PageBlock::child(Kind::file, fileID, "f" + fileID)});
        // Read before the editor opens, since drawing it starts the fetch. The spy runs on through
        // the cases, so each one checks for one more: the second goes from 1 to 2.
        const int finishes = int(finished.count());
        app::PageEditor* editor = open();
        draw(*editor);
        ASSERT_TRUE(settles()) << c.name;
        // Keys hold the id lower-cased: B-1 is asked for as file:b-1.
        const QString key = QStringLiteral("file:") + fileID.toLower();
        EXPECT_FALSE(editor->picture(key)) << c.name;
        EXPECT_FALSE(editor->videoLength(key)) << c.name;
        EXPECT_EQ(finished.count(), finishes + 1) << c.name;
        // The version was marked as asked before its fetch began, so a failure leaves the mark and
        // this draw starts nothing.
        draw(*editor);
        EXPECT_EQ(work.pending(), 0) << c.name << ": not asked again";
        delete editor;
    }
}

TEST_F(PagePictures, LinkPicturesComeOnlyForWebLinksAndOnlyFromThePreviewsOwnCopy)
{
    // A real, readable picture, so that the last case stays bare because the address is refused
    // and not because there was nothing to read.
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.write(png({8, 8}, Qt::green));
    // The file stays open, and without the flush its bytes could still sit in the buffer when
    // someone else reads it.
    local.flush();
    int loads = 0;
    auto previews = LinkPreviews::create(
        folder.filePath(QStringLiteral("previews")),
        [&](QUrl url) -> QCoro::Task<std::optional<LinkPreviews::Page>> {
            ++loads;
            // The page's path picks what it names: "/local" gives the file on disk, another path a
            // loopback address. Nothing connects to that address, since the second loader answers
            // in its place.
            const QString picture = url.path() == "/local" ? QUrl::fromLocalFile(local.fileName()).toString()
                                                           : QStringLiteral("http://127.0.0.1:9/wide.png");
            co_return LinkPreviews::Page{"<meta property=\"og:image\" content=\"" + picture + "\">", url};
        },
        [&](QUrl) -> QCoro::Task<std::optional<QByteArray>> {
            // Answers whatever address it is given, so a local file's address handed on to it
            // would bring a blue picture and fail the last case.
            co_return png({60, 20}, Qt::blue);
        });
    struct Case {
        const char* name;
        QString url;
        int loads;
        bool picture;
    };
    // Mail addresses are not web links, so their page is never loaded. The page naming a local
    // file is loaded once all the same, and just its picture is left out.
    const Case cases[] = {
        {"a web link", "https://example.test/paint", 1, true},
        {"a mail link", "mailto:bo@example.test", 0, false},
        {"a mail message", "message:%3Cid@example.test%3E", 0, false},
        {"a page naming a local file", "https://example.test/local", 1, false},
    };
    int id = 0;
    for (const Case& c : cases) {
        // The previews are shared by the cases but the count starts afresh. The two web addresses
        // differ, so neither is answered from what the other left behind.
        loads = 0;
        LinkRecord link;
        link.id = QStringLiteral("L-%1").arg(++id);
        link.taskID = task;
        link.listID = list;
        link.url = c.url;
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, link); });
        setPage({PageBlock::child(Kind::link, link.id, "l" + link.id)});
        app::PageEditor* editor = open();
        // Has to come before the first ask, which marks the address as asked for this editor and
        // takes the previews it holds then.
        app::PageEditorTesting::setLinkPreviews(*editor, previews);
        const QString key = QStringLiteral("link:") + link.id.toLower();
        // Asked twice in a row: the second call finds the address marked and starts nothing, so
        // the count of loads stays at 1.
        editor->picture(key);
        editor->picture(key);
        // The outcome of the wait is dropped because a case without a picture is meant to run out
        // its 200 ms; the checks below decide.
        static_cast<void>(QTest::qWaitFor([&] { return editor->picture(key).has_value(); }, c.picture ? 5000 : 200));
        EXPECT_EQ(loads, c.loads) << c.name;
        EXPECT_EQ(editor->picture(key).has_value(), c.picture) << c.name;
        if (c.picture) {
            EXPECT_EQ(editor->picture(key)->size(), QSize(60, 20)) << c.name;
        }
        EXPECT_EQ(work.pending(), 0) << c.name << ": link pictures are not deferred work";
        delete editor;
    }
}

// Two ready videos on a page, their copies in the cache.
class PageVideos : public PagePictures {
protected:
    app::PageEditor* editor = nullptr;

    void SetUp() override
    {
        // The copies are no real video. These tests look at where a player sits and when it goes,
        // not at what it plays.
        for (const char* id : {"V-1", "V-2"})
            putCopy(file(id, QStringLiteral("%1.mp4").arg(id), "video/mp4"), QByteArray("frames"));
        setPage({PageBlock::child(Kind::file, "V-1", "v1"), PageBlock::textBlock("between", std::nullopt, {}, "t1"),
            PageBlock::child(Kind::file, "V-2", "v2")});
        editor = open();
    }

    // The key is marked as soon as playing is asked for and the view comes later, so both are
    // waited for.
    bool playerShows(const QString& key)
    {
        return QTest::qWaitFor([&] { return editor->playingVideo() == key && editor->videoView(); }, 5000);
    }
};

TEST_F(PageVideos, APlayerSitsOverItsCardAndASecondVideoStopsTheFirst)
{
    editor->playVideo(QStringLiteral("file:v-1"));
    EXPECT_EQ(editor->playingVideo(), QStringLiteral("file:v-1")) << "marked at once";
    ASSERT_TRUE(playerShows(QStringLiteral("file:v-1")));
    // A QPointer turns null when the view is destroyed, which is how the check further down can
    // tell that the first player has gone.
    QPointer<app::InlineVideoView> first = editor->videoView();
    const std::optional<app::PageEditor::EmbedFrame> card = editor->embedFrame(QStringLiteral("file:v-1"));
    ASSERT_TRUE(card);
    EXPECT_EQ(first->parentWidget(), editor->textView()->viewport());
    // The card's frame has fractions and a widget's geometry has none, so the frame is widened to
    // whole pixels first. Both count from the viewport, the player's parent.
    EXPECT_EQ(first->geometry(), card->frame.toAlignedRect());
    EXPECT_EQ(card->frame.height(), 190);
    EXPECT_EQ(card->frame.top(), editor->textView()->characterRect(0).top() + 1);

    editor->playVideo(QStringLiteral("file:v-2"));
    // No event has run since the call, so a deletion put off to the event loop would not pass
    // here.
    EXPECT_FALSE(first) << "the first player goes at once";
    EXPECT_EQ(editor->playingVideo(), QStringLiteral("file:v-2"));
    ASSERT_TRUE(playerShows(QStringLiteral("file:v-2")));
    EXPECT_EQ(editor->videoView()->geometry(), editor->embedFrame(QStringLiteral("file:v-2"))->frame.toAlignedRect());

    // The unknown key must leave the running player alone, not stop it first and then find nothing
    // to play.
    editor->playVideo(QStringLiteral("file:nothing"));
    EXPECT_EQ(editor->playingVideo(), QStringLiteral("file:v-2")) << "a key of no ready video does nothing";
    EXPECT_FALSE(editor->undoManager().canUndo());
    EXPECT_FALSE(app::PageEditorTesting::dirty(*editor));
}

TEST_F(PageVideos, DeletingThePlayingLineStopsThePlayerAndItFollowsItsCardIntoTheLeftovers)
{
    editor->playVideo(QStringLiteral("file:v-2"));
    ASSERT_TRUE(playerShows(QStringLiteral("file:v-2")));
    // The last replacement character is the second video's card, the one now playing.
    const int embed = editor->storage().text().lastIndexOf(QChar::ObjectReplacementCharacter);
    const kit::TextAttachmentPtr moved = editor->storage().attachment(embed);
    kit::TextStorage& leftovers = app::PageEditorTesting::leftoverStorage(*editor);
    // The new card has another block id but the same ref, and the key is made from the ref, so the
    // player can find it as its own. It has to be there before the line is removed, as a video
    // with no card in either view is stopped.
    leftovers.setAttributedText(kit::AttributedText::attachment(
        app::PageAttachment::make("elsewhere", Kind::file, *app::PageAttachment::ref(*moved))));
    editor->leftoversView()->show();
    // Starts one before the card to take the line break along with it, so the whole line goes and
    // no empty one is left.
    editor->textView()->setSelectedRange({embed - 1, 2});
    editor->textView()->textCursor().removeSelectedText();
    drainEvents();
    ASSERT_TRUE(editor->videoView()) << "still playing, among the leftovers";
    EXPECT_EQ(editor->videoView()->parentWidget(), editor->leftoversView()->viewport());
    EXPECT_EQ(editor->videoView()->geometry(), editor->embedFrame(QStringLiteral("file:v-2"))->frame.toAlignedRect());

    // The last card goes without any typing, so the player is told to look for its place by hand.
    leftovers.setAttributedText(kit::AttributedText());
    editor->placeVideo();
    EXPECT_FALSE(editor->videoView()) << "no card left in either view";
    EXPECT_FALSE(editor->playingVideo());

    editor->playVideo(QStringLiteral("file:v-1"));
    ASSERT_TRUE(playerShows(QStringLiteral("file:v-1")));
    // The first card is character 0 and its line break character 1, so two characters are the
    // whole line.
    editor->textView()->setSelectedRange({0, 2});
    editor->textView()->textCursor().removeSelectedText();
    drainEvents();
    // The line's file is deleted; the pane refreshes on the store's change.
    editor->refresh();
    EXPECT_FALSE(editor->videoView()) << "the line went with the typing";
    EXPECT_FALSE(editor->playingVideo());
}

TEST_F(PagePictures, AFetchEndingAfterTheEditorIsGoneStoresNothingAndStillLowersTheCount)
{
    const FileRecord image = file("I-2", "late.png", "image/png");
    putCopy(image, png({10, 10}, Qt::red));
    setPage({PageBlock::child(Kind::file, "I-2", "f1")});
    const int finishes = int(finished.count());
    app::PageEditor* editor = open();
    // Nothing runs the event loop between this ask and the delete, so a fetch that waits resumes
    // with its editor gone. It lowers the count through a pointer to the work that it took at its
    // start.
    editor->picture(QStringLiteral("file:i-2"));
    delete editor;
    ASSERT_TRUE(settles());
    EXPECT_EQ(finished.count(), finishes + 1);
}

TEST_F(PagePictures, TheTickMotionRunsFromTheModelsStartAndRestsUnderReducedMotion)
{
    app::PageEditor* editor = open();
    const auto subtask = ActionMotion::Action::check(QStringLiteral("subtask:ab-1"));
    model->startActionMotion({subtask});
    // Progress is the time since the model's start, 100 after 100 ms, and 320 is what a tick at
    // rest reads.
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(editor->checkProgress(QStringLiteral("subtask:AB-1")), 100) << "looked up lower-cased";
    EXPECT_EQ(editor->checkProgress(QStringLiteral("subtask:other")), 320) << "no motion: at rest";
    EXPECT_EQ(editor->checkProgress(std::nullopt), 320);
    // The motion is still at 100 here; the setting alone makes it read as at rest.
    reduced = true;
    EXPECT_EQ(editor->checkProgress(QStringLiteral("subtask:ab-1")), 320);
    reduced = false;
    // Now 500 ms after the start and past 320, so the value stays at its end.
    clock.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(editor->checkProgress(QStringLiteral("subtask:ab-1")), 320) << "over";
}

} // namespace
} // namespace tf::testing
