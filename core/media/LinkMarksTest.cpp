/*
 * Drives the marks against a local page server and a temporary preview folder, covering the square
 * cut, the fallback to the icon, the gate's order and limit, cancellation and the bounded record
 * of empty addresses. Tests either write preview files by hand, so that no fetch is needed, or let
 * the server hold its replies open and release them one at a time to watch who gets the next turn.
 * Asynchronous loads are started through probes and moved on by running events until a condition
 * holds.
 */
#include "core/media/LinkMarks.h"

#include "core/media/WebFetch.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"
#include "testing/media/PageServer.h"
#include "testing/themes/EventsUntil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::PageServer;
using State = LinkMarks::State;

// Three bands across the picture, so that a cut shows where it was made.
QByteArray bandedPNG(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    QPainter paint(&image);
    // For 1000x250 each band is 375 wide and leaves a green middle of 250, exactly the square to
    // be cut. Square and tall pictures get no bands and are green throughout.
    const int band = (width - height) / 2;
    if (band > 0) {
        paint.fillRect(0, 0, band, height, Qt::red);
        paint.fillRect(width - band, 0, band, height, Qt::blue);
    }
    paint.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The members build on one another in the order declared: the previews need the folder and the
// fetcher, and the marks need the previews. Reordering them would use a member before it is made.
class LinkMarksTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PageServer web;
    std::shared_ptr<WebFetch> fetch = std::make_shared<WebFetch>();
    std::shared_ptr<LinkPreviews> previews =
        LinkPreviews::create(dir.path(), LinkPreviews::loaderOf(fetch), LinkPreviews::fetcherOf(fetch));
    LinkMarks marks{previews};

    QString write(const QString& address, const char* suffix, const QByteArray& bytes)
    {
        // Named by the preview store's own key, so that the store takes the file for one it saved
        // itself; the suffix tells entry, picture and icon apart.
        const QString path = QDir(dir.path()).filePath(LinkPreviews::key(address) + QLatin1String(suffix));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // A stored preview, so that a load needs no fetch.
    void storeEntry(const QString& address)
    {
        write(address, ".json", "{\"address\":\"" + address.toUtf8() + "\"}");
    }
};

TEST_F(LinkMarksTest, PicturesAreCutToASquareFromTheirMiddle)
{
    struct Case {
        int width;
        int height;
    };
    // The cases are a wide picture at exactly four to one, a square, a tall one, and one at twenty
    // to one that runs into the cap on the longer side.
    for (const Case c : {Case{1000, 250}, Case{500, 500}, Case{250, 1000}, Case{2000, 100}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.width).arg(c.height).toStdString());
        const QString path = write(QStringLiteral("pic"), ".img", bandedPNG(c.width, c.height));
        const std::optional<QImage> square = LinkMarks::squareImage(path);
        ASSERT_TRUE(square);
        const int longer = std::max(c.width, c.height);
        const int shorter = std::min(c.width, c.height);
        // Beyond four to one the shorter side is less than 96.
        const int side = longer > 4 * shorter ? 384 * shorter / longer : 96;
        // For 2000x100 the longer side is capped at 384, which leaves 384 * 100 / 2000 = 19 for
        // the shorter.
        EXPECT_EQ(square->size(), QSize(side, side));
        EXPECT_EQ(square->pixelColor(side / 2, side / 2), QColor(Qt::green));
        if (longer <= 4 * shorter) {
            EXPECT_EQ(square->pixelColor(0, 0), QColor(Qt::green)) << "the bands beside the middle are cut away";
            EXPECT_EQ(square->pixelColor(side - 1, side - 1), QColor(Qt::green));
        }
    }
    EXPECT_EQ(LinkMarks::squareImage(write(QStringLiteral("junk"), ".img", "not a picture")), std::nullopt);
}

TEST_F(LinkMarksTest, AnIconWhenThePictureDoesNotDecodeAndNoneIsRemembered)
{
    const QString both = QStringLiteral("https://example.com/both");
    // With the entry stored, the load skips the gate and goes straight to decoding. The picture's
    // bytes are no image, so the icon has to step in.
    storeEntry(both);
    write(both, ".img", "broken picture");
    write(both, ".ico", bandedPNG(32, 32));
    const State state = blockOn(marks.load(both));
    ASSERT_EQ(state.is, State::Is::mark);
    EXPECT_EQ(state.mark->kind, LinkMarks::Kind::icon);
    EXPECT_EQ(state.mark->image.size(), QSize(32, 32)) << "small icons are never enlarged";
    EXPECT_EQ(marks.known(both).is, State::Is::mark);

    const QString nothing = QStringLiteral("https://example.com/nothing");
    storeEntry(nothing);
    // No icon is written this time, so nothing decodes and the address is recorded as having no
    // mark.
    write(nothing, ".img", "broken picture");
    EXPECT_EQ(blockOn(marks.load(nothing)).is, State::Is::none);
    EXPECT_EQ(marks.known(nothing).is, State::Is::none);
    // Forgetting must lead back to unknown, not none, or the next load would answer from the
    // record without looking again.
    marks.forget(nothing);
    EXPECT_EQ(marks.known(nothing).is, State::Is::unknown);
    EXPECT_TRUE(web.requests.empty()) << "cached previews pass no gate and fetch nothing";
}

TEST_F(LinkMarksTest, ThePageLoadsThroughThePreviewStore)
{
    web.page("/p", "<meta property=\"og:image\" content=\"/wide.png\">");
    // 400x100 is scaled to 384x96 and then cut to 96x96.
    web.serve("/wide.png", {200, bandedPNG(400, 100)});
    const State state = blockOn(marks.load(web.address("/p")));
    ASSERT_EQ(state.is, State::Is::mark);
    EXPECT_EQ(state.mark->kind, LinkMarks::Kind::picture);
    EXPECT_EQ(state.mark->image.size(), QSize(96, 96));
    // The second load is answered from memory, which the single request counted below confirms.
    EXPECT_EQ(blockOn(marks.load(web.address("/p"))).is, State::Is::mark);
    EXPECT_EQ(web.count("/p"), 1);
}

TEST_F(LinkMarksTest, TheGateRunsAtMostFourFetchesAndServesTheRestInArrivalOrder)
{
    std::vector<std::shared_ptr<TaskProbe<State>>> loads;
    for (int i = 0; i < 7; ++i) {
        const QString path = QStringLiteral("/page%1").arg(i);
        // The last argument makes the server hold the reply until release(), so a fetch keeps its
        // turn for as long as the test wants.
        web.serve(path, {200, "<title>t</title>", {}, PageServer::Body::whole, true});
        loads.push_back(TaskProbe<State>::start(marks.load(web.address(path))));
    }
    ASSERT_TRUE(testing::eventsUntil([&] { return web.open() == 4; }));
    EXPECT_EQ(marks.gate().running(), 4);
    // Seven loads less the four running leave three in the queue.
    EXPECT_EQ(marks.gate().waiting(), 3u);
    // Each release ends one fetch and so frees one turn. Page 4 must be asked for first, then 5,
    // then 6, while the later ones have not reached the server at all.
    for (int next = 4; next < 7; ++next) {
        web.release();
        ASSERT_TRUE(testing::eventsUntil([&] { return web.count(QStringLiteral("/page%1").arg(next)) == 1; }));
        EXPECT_EQ(web.heldPaths().back(), QStringLiteral("/page%1").arg(next));
        for (int later = next + 1; later < 7; ++later)
            EXPECT_EQ(web.count(QStringLiteral("/page%1").arg(later)), 0);
    }
    // Every page has been requested by now, so releasing until nothing is held lets all the loads
    // finish.
    while (web.release()) {
    }
    ASSERT_TRUE(testing::eventsUntil([&] {
        return std::all_of(loads.begin(), loads.end(), [](const auto& l) { return l->done(); });
    }));
    // The server's own peak count shows that the limit held throughout, not just at the moments
    // looked at.
    EXPECT_EQ(web.mostOpen(), 4);
    EXPECT_EQ(marks.gate().running(), 0);
    // The pages have a title but name neither picture nor icon.
    for (const auto& l : loads)
        EXPECT_EQ(l->value().is, State::Is::none);
}

TEST_F(LinkMarksTest, AWaiterCancelledAtTheGateKeepsItsPlaceThenGivesItsTurnBack)
{
    std::vector<std::shared_ptr<TaskProbe<State>>> loads;
    for (int i = 0; i < 4; ++i) {
        const QString path = QStringLiteral("/busy%1").arg(i);
        web.serve(path, {200, "", {}, PageServer::Body::whole, true});
        loads.push_back(TaskProbe<State>::start(marks.load(web.address(path))));
    }
    // All four turns must be taken before the next loads start, or they would not have to queue.
    ASSERT_TRUE(testing::eventsUntil([&] { return web.open() == 4; }));
    bool cancelled = false;
    const QString dropped = web.address("/dropped");
    // The flag is captured by reference and still false here. It is set only once both loads are
    // queued, so the cancellation is first seen when the turn arrives.
    auto waiter = TaskProbe<State>::start(marks.load(dropped, [&] { return cancelled; }));
    web.page("/after", "");
    auto after = TaskProbe<State>::start(marks.load(web.address("/after")));
    cancelled = true;

    // A single release has to serve both: the dropped load gets the turn, gives it back unused,
    // and the turn passes on to "/after".
    web.release();
    ASSERT_TRUE(testing::eventsUntil([&] { return waiter->done() && web.count("/after") == 1; }));
    // A cancelled load ends as unknown rather than none, so the address is not mistaken for one
    // without a mark.
    EXPECT_EQ(waiter->value().is, State::Is::unknown);
    EXPECT_EQ(marks.known(dropped).is, State::Is::unknown);
    EXPECT_EQ(web.count("/dropped"), 0);
    while (web.release()) {
    }
    ASSERT_TRUE(testing::eventsUntil([&] { return after->done(); }));
    ASSERT_TRUE(testing::eventsUntil([&] {
        return std::all_of(loads.begin(), loads.end(), [](const auto& l) { return l->done(); });
    }));
    // A turn lost by the cancelled load would leave this at 1.
    EXPECT_EQ(marks.gate().running(), 0);
}

TEST_F(LinkMarksTest, KnownMayBeAskedFromOtherThreadsWhileMarksChange)
{
    std::atomic<bool> stop = false;
    std::vector<QFuture<int>> readers;
    for (int t = 0; t < 3; ++t) {
        readers.push_back(QtConcurrent::run([&] {
            int seen = 0;
            // The readers ask for addresses 0 to 49, which the writer below adds and removes in
            // every round, so lookups meet changes to the same entries.
            while (!stop)
                for (int i = 0; i < 50; ++i)
                    seen += marks.known(QStringLiteral("https://example.com/%1").arg(i)).is == State::Is::none;
            return seen;
        }));
    }
    // Past the limit the record is emptied and grows again: its table is
    // made anew many times while the readers look.
    for (int round = 0; round < 20; ++round) {
        // Address 1600 finds the record full and empties it, so 100 addresses remain after the
        // loop; forgetting all 1700 then brings the count back to zero.
        for (int i = 0; i < LinkMarks::emptyLimit + 100; ++i)
            marks.markEmpty(QStringLiteral("https://example.com/%1").arg(i));
        for (int i = 0; i < LinkMarks::emptyLimit + 100; ++i)
            marks.forget(QStringLiteral("https://example.com/%1").arg(i));
    }
    // The readers loop until this is set and use locals by reference, so they must be stopped and
    // waited for before the test returns.
    stop = true;
    for (QFuture<int>& reader : readers)
        reader.waitForFinished();
    EXPECT_EQ(marks.emptyCount(), 0);
}

TEST_F(LinkMarksTest, TheRecordOfAddressesWithoutAMarkStaysBounded)
{
    // Filling up to the limit exactly clears nothing; only the next address does.
    for (int i = 0; i < LinkMarks::emptyLimit; ++i)
        marks.markEmpty(QStringLiteral("https://example.com/%1").arg(i));
    EXPECT_EQ(marks.emptyCount(), LinkMarks::emptyLimit);
    EXPECT_EQ(marks.known("https://example.com/0").is, State::Is::none);
    marks.markEmpty(QStringLiteral("https://example.com/last"));
    // The record is emptied before the new address goes in, so that one alone remains and the
    // earlier ones are unknown again.
    EXPECT_EQ(marks.emptyCount(), 1);
    EXPECT_EQ(marks.known("https://example.com/0").is, State::Is::unknown);
    EXPECT_EQ(marks.known("https://example.com/last").is, State::Is::none);
}

} // namespace
} // namespace tf
