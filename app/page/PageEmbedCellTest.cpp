/*
 * Checks the room the embed cards take and what they paint, by recording the paint calls and
 * looking for shapes by kind and colour. The fixture stores two files and two links, opens a page
 * that shows them and gives the editor a file cache in a temporary folder. The first tests go
 * through PageEmbedCell, with selection, hover, pictures and playback set straight on the editor.
 * The last two hand a look made on the spot to EmbedCardDrawing, which lets them choose the exact
 * width or progress.
 */
#include "app/page/PageEmbedCell.h"

#include "app/page/EmbedCardDrawing.h"
#include "app/page/PageAttachment.h"
#include "app/shell/ThemeColor.h"
#include "core/media/FileCache.h"
#include "testing/app/PageEditorFixture.h"
#include "testing/app/PaintRecorder.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Shape = PaintRecording::Shape;
using ShapeKind = PaintRecording::Kind;

// An editor over a page with one embed of each kind the cards draw.
class EmbedCards : public PageEditorFixture {
protected:
    // Added while the fixture is being constructed, so the subtask exists before SetUp writes the
    // page and opens the editor.
    QString subtask = addSubtask(QStringLiteral("Buy paint"));
    QTemporaryDir cacheFolder;
    app::PageEditor* editor = nullptr;

    void SetUp() override
    {
        // The ids are in upper case on purpose: the keys used further down, such as file:v-1, are
        // in lower case.
        FileRecord pdf = file(QStringLiteral("F-1"), QStringLiteral("plan.pdf"), QStringLiteral("application/pdf"));
        FileRecord clip = file(QStringLiteral("V-1"), QStringLiteral("clip.mp4"), QStringLiteral("video/mp4"));
        LinkRecord web = link(QStringLiteral("L-1"), QStringLiteral("https://example.com/paint"), QStringLiteral("Paint guide"));
        LinkRecord mail = link(QStringLiteral("L-2"), QStringLiteral("mailto:bo@example.com"), std::nullopt);
        // The records have to be stored before the page is opened, as the cards get their title
        // and kind of look from them.
        model->store().write([&](sql::Handle& h) {
            for (const FileRecord& f : {pdf, clip})
                RowCoding::insert(h, f);
            for (const LinkRecord& l : {web, mail})
                RowCoding::insert(h, l);
        });
        // The pdf comes first, so the character at position 0 is a tile; the frame test measures
        // that one.
        setPage({PageBlock::child(Kind::file, "F-1", "f1"), PageBlock::child(Kind::file, "V-1", "v1"),
            PageBlock::child(Kind::link, "L-1", "l1"), PageBlock::child(Kind::link, "L-2", "l2"), PageBlock::divider("d1")});
        editor = open();
        app::PageEditorTesting::setFileCache(*editor, FileCache::create(cacheFolder.path()));
    }

    FileRecord file(const QString& id, const QString& name, const QString& type) const
    {
        FileRecord f;
        f.id = id;
        f.taskID = task;
        f.listID = list;
        f.name = name;
        f.contentType = type;
        f.byteSize = 2048;
        f.state = QStringLiteral("ready");
        return f;
    }

    LinkRecord link(const QString& id, const QString& url, const std::optional<QString>& title) const
    {
        LinkRecord l;
        l.id = id;
        l.taskID = task;
        l.listID = list;
        l.url = url;
        l.title = title;
        return l;
    }

    // A new cell for each call is enough, because a cell holds nothing but its pointer to the
    // editor.
    app::PageEmbedCell cell() const { return app::PageEmbedCell(QPointer<app::PageEditor>(editor)); }

    PaintRecording draw(const kit::TextAttachmentPtr& attachment, const QRectF& frame, const app::PageTextView* view)
    {
        return PaintRecorder::record([&](QPainter& painter) { cell().drawCard(painter, frame, view, *attachment); });
    }

    QColor color(const QString& token) const { return app::themeColor(token); }
    const app::Palette& palette() const { return model->palette(); }
};

TEST_F(EmbedCards, FramesFollowTheKindTheWidthAndTheLook)
{
    struct Case {
        const char* name;
        kit::TextAttachmentPtr attachment;
        double width;
        QRectF frame;
    };
    // The two links differ only in their address, yet one is a tile and the other a line, so the
    // height follows the look and not the kind alone. The reference l-1 also has to find the
    // record stored as L-1. The width of 40 checks the lower limit of 60.
    const Case cases[] = {
        {"a divider", app::PageAttachment::make("d", Kind::divider, std::nullopt), 300, {0, -4, 300, 25}},
        {"a file is a tile", app::PageAttachment::make("f", Kind::file, "F-1"), 300, {0, -4, 300, 222}},
        {"a web link is a tile", app::PageAttachment::make("l", Kind::link, "l-1"), 320, {0, -4, 320, 222}},
        {"a mail link is a line, 60 wide at least", app::PageAttachment::make("m", Kind::link, "L-2"), 40, {0, -4, 60, 38}},
        {"a subtask card", app::PageAttachment::make("s", Kind::subtask, subtask), 300, {0, -4, 300, 38}},
        {"a note without its record has no look", app::PageAttachment::make("n", Kind::note, "n-9"), 300, {0, 0, 1, 1}},
        {"a file without a reference has no look", app::PageAttachment::make("x", Kind::file, std::nullopt), 300,
            {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell().cellFrame(c.width, *c.attachment), c.frame) << c.name;
        // A width of 1 marks the cases without a look, since a card with one is at least 60 wide.
        if (c.frame.width() == 1) {
            EXPECT_TRUE(draw(c.attachment, {0, 0, 300, 38}, editor->textView()).shapes.empty()) << c.name << " draws nothing";
        }
    }
    // Even a divider, which needs no record, gets no look here, so the empty result comes from the
    // absent editor. The view is null too, and drawCard has to return before it matters.
    const app::PageEmbedCell orphan(nullptr);
    const auto divider = app::PageAttachment::make("d", Kind::divider, std::nullopt);
    EXPECT_EQ(orphan.cellFrame(300, *divider), QRectF(0, 0, 1, 1)) << "a cell whose editor is gone";
    EXPECT_TRUE(PaintRecorder::record([&](QPainter& painter) {
        orphan.drawCard(painter, {0, 0, 300, 25}, nullptr, *divider);
    }).shapes.empty());

    // Narrowing the editor makes the text wrap anew, and the events have to run before the layout
    // is measured.
    editor->resize(240, 400);
    drainEvents();
    const QRectF shown = editor->textView()->characterRect(0);
    const QTextDocument* text = editor->textView()->document();
    // The text width includes the document margin on both sides, so both are taken off: at a width
    // of 240 and a margin of 4 the tile would be 232 wide.
    EXPECT_EQ(shown.size(), QSizeF(text->textWidth() - 2 * text->documentMargin(), 222))
        << "the page's tile spans the text";
}

TEST_F(EmbedCards, OnlyThePageViewRingsTheSelectedCardAndShowsTheHoveredOnesCloseMark)
{
    const auto tile = app::PageAttachment::make("f1", Kind::file, "F-1");
    const auto line = app::PageAttachment::make("l2", Kind::link, "L-2");
    // The ring and the close mark are recognised by colour alone, so these have to match what the
    // drawing uses.
    const QColor ring = color(palette().colors.buttons);
    const QColor mark = QColor::fromRgbF(1, 1, 1, 0.92f);
    struct Case {
        const char* name;
        kit::TextAttachmentPtr attachment;
        QRectF frame;
        QRectF closeMark;
    };
    // Across, both marks start at 300 - 8 - 24 = 268. Down, the one-line card centres its mark at
    // 1 + 6 = 7, and the tile stops at 1 + 8 = 9.
    const Case cases[] = {
        {"a one-line card", line, {0, 0, 300, 38}, {268, 7, 24, 24}},
        {"a tile", tile, {0, 0, 300, 222}, {268, 9, 24, 24}},
    };
    for (const Case& c : cases) {
        const QString block = *app::PageAttachment::blockID(*c.attachment);
        // Selected and hovered are set together, so one recording shows both marks.
        app::PageEditorTesting::setSelectedBlock(*editor, block);
        app::PageEditorTesting::setHoveredBlock(*editor, block);
        const PaintRecording page = draw(c.attachment, c.frame, editor->textView());
        ASSERT_EQ(page.inColor(ShapeKind::stroke, ring).size(), 1u) << c.name;
        EXPECT_NEAR(page.inColor(ShapeKind::stroke, ring)[0].bounds.top(), 2, 0.01) << c.name << ": inside the card";
        const std::vector<Shape> marks = page.inColor(ShapeKind::fill, mark);
        ASSERT_EQ(marks.size(), 1u) << c.name;
        EXPECT_EQ(marks[0].bounds, c.closeMark) << c.name;
        EXPECT_EQ(app::PageEmbedCell::closeMarkRect(c.frame), c.closeMark) << c.name;

        // The editor's state is unchanged and only the view differs, so the missing marks can come
        // only from the check for the page view.
        const PaintRecording leftovers = draw(c.attachment, c.frame, editor->leftoversView());
        EXPECT_TRUE(leftovers.inColor(ShapeKind::stroke, ring).empty()) << c.name << ": never selected elsewhere";
        EXPECT_TRUE(leftovers.inColor(ShapeKind::fill, mark).empty()) << c.name;

        // Some block stays selected here, which shows that the ids are compared and not merely
        // that a selection exists.
        app::PageEditorTesting::setSelectedBlock(*editor, QStringLiteral("another"));
        app::PageEditorTesting::setHoveredBlock(*editor, std::nullopt);
        const PaintRecording plain = draw(c.attachment, c.frame, editor->textView());
        EXPECT_TRUE(plain.inColor(ShapeKind::stroke, ring).empty()) << c.name;
        EXPECT_TRUE(plain.inColor(ShapeKind::fill, mark).empty()) << c.name;
    }
}

TEST_F(EmbedCards, AVideoTileShowsItsStillWithTheBadgeAndLengthUnlessItPlays)
{
    const auto video = app::PageAttachment::make("v1", Kind::file, "V-1");
    const QRectF frame(0, 0, 300, 222);
    const QColor disc = QColor::fromRgbF(0, 0, 0, 0.45f);
    // Neither a picture nor a length is set yet, so the tile has just its caption to write.
    const PaintRecording before = draw(video, frame, editor->textView());
    EXPECT_TRUE(before.inColor(ShapeKind::fill, disc).empty()) << "no badge before the still";
    ASSERT_EQ(before.texts().size(), 1u);
    EXPECT_TRUE(before.texts()[0].startsWith(QStringLiteral("clip.mp4 \u00B7 "))) << "name and size under the box";

    // To cover a box of 300 by 190 in proportion, a still of 40 by 30 has to grow 7.5 times, to
    // 300 by 225. The checks below therefore ask for at least the size of the box, not for an
    // exact one.
    QImage still(40, 30, QImage::Format_ARGB32);
    still.fill(Qt::red);
    app::PageEditorTesting::setPicture(*editor, QStringLiteral("file:v-1"), still);
    app::PageEditorTesting::setVideoLength(*editor, QStringLiteral("file:v-1"), QStringLiteral("0:05"));
    const PaintRecording shown = draw(video, frame, editor->textView());
    const std::vector<Shape> pictures = shown.of(ShapeKind::picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_GE(pictures[0].bounds.width(), 300) << "the still covers the box";
    EXPECT_GE(pictures[0].bounds.height(), 190);
    const std::vector<Shape> badge = shown.inColor(ShapeKind::fill, disc);
    ASSERT_EQ(badge.size(), 1u);
    // The box starts 1 below the top of the frame and is 190 high, so its middle lies at 1 + 95 =
    // 96, and at half of 300 across.
    EXPECT_EQ(badge[0].bounds.center(), QPointF(150, 96));
    const std::vector<QString> texts = shown.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("0:05")), texts.end());

    // Only the playing key changes. The still has to stay while the badge goes, and the length
    // with it, since the badge carries it.
    app::PageEditorTesting::setPlayingVideo(*editor, QStringLiteral("file:v-1"));
    const PaintRecording playing = draw(video, frame, editor->textView());
    EXPECT_EQ(playing.of(ShapeKind::picture).size(), 1u);
    EXPECT_TRUE(playing.inColor(ShapeKind::fill, disc).empty()) << "the badge hides while it plays";
    const std::vector<QString> playingTexts = playing.texts();
    EXPECT_EQ(std::find(playingTexts.begin(), playingTexts.end(), QStringLiteral("0:05")), playingTexts.end());
}

TEST_F(EmbedCards, TheDetailLineNeedsMoreThanTwentyPixelsAndASymbolWithoutArtDrawsNothing)
{
    app::EmbedLook look;
    look.kind = Kind::link;
    look.title = QStringLiteral("Paint guide");
    look.detail = QStringLiteral("example.com/paint");
    look.symbol = QStringLiteral("no.such.symbol");
    // Rounded up to a whole pixel, so that a fraction of the title's width cannot tip the
    // comparison at the limit.
    const double title = std::ceil(QFontMetricsF(look.attributedTitle(palette()).font).horizontalAdvance(look.title));
    struct Case {
        double room;
        std::size_t texts;
    };
    // The two cases sit on either side of the limit: 21 pixels write title and detail, while
    // exactly 20 write the title alone.
    for (const Case c : {Case{21, 2}, Case{20, 1}}) {
        const PaintRecording recorder = PaintRecorder::record([&](QPainter& painter) {
            // The frame is 58 wider than the title before the room is added, so c.room is the part
            // left over for the detail.
            app::EmbedCardDrawing::drawEmbedCard(painter, look, false, palette(), nullptr, std::nullopt,
                {0, 0, 58 + title + c.room, 38}, 320);
        });
        EXPECT_EQ(recorder.texts().size(), c.texts) << c.room << " pixels after the title";
        EXPECT_TRUE(recorder.of(ShapeKind::picture).empty()) << "no icon without art";
    }
}

TEST_F(EmbedCards, ADoneSubtaskBoxStartsSmallAndTurnedWithoutItsCrossAndSettlesWhole)
{
    // No record or editor state is involved, so the progress given to the drawing is the only
    // thing that differs between the recordings.
    app::EmbedLook look;
    look.kind = Kind::subtask;
    look.title = QStringLiteral("Buy paint");
    look.completed = true;
    const QColor box = color(palette().colors.solidBase);
    const QColor cross = color(palette().colors.onSolid);
    const auto drawAt = [&](double progress) {
        return PaintRecorder::record([&](QPainter& painter) {
            app::EmbedCardDrawing::drawEmbedCard(painter, look, false, palette(), nullptr, std::nullopt,
                {0, 0, 300, 38}, progress);
        });
    };
    const PaintRecording start = drawAt(0);
    ASSERT_EQ(start.inColor(ShapeKind::fill, box).size(), 1u);
    const QRectF small = start.inColor(ShapeKind::fill, box)[0].bounds;
    EXPECT_NEAR(small.center().x(), 16, 0.01);
    // Half of the 38 pixel height is 19: the box shrinks and turns about its own middle, which
    // stays on the middle of the line.
    EXPECT_NEAR(small.center().y(), 19, 0.01);
    // 0.65 of 18, turned by 7 degrees: a little wider than 11.7.
    EXPECT_GT(small.width(), 12);
    // A square of 11.7 turned by 7 degrees spans about 11.7 * (0.993 + 0.122) = 13.0, which the
    // two limits enclose. A box drawn at its full 18 would fail here, and one shrunk but not
    // turned would fail the lower limit.
    EXPECT_LT(small.width(), 14);
    EXPECT_TRUE(start.inColor(ShapeKind::fill, cross).empty()) << "no cross yet";

    // At 320 the motion is over, so the box has its full size and the cross is there.
    const PaintRecording rest = drawAt(320);
    ASSERT_EQ(rest.inColor(ShapeKind::fill, box).size(), 1u);
    EXPECT_NEAR(rest.inColor(ShapeKind::fill, box)[0].bounds.width(), 18, 0.01);
    // With the middle at 19 and a side of 18, the upright box begins at 19 - 9 = 10.
    EXPECT_NEAR(rest.inColor(ShapeKind::fill, box)[0].bounds.top(), 10, 0.01);
    EXPECT_EQ(rest.inColor(ShapeKind::fill, cross).size(), 1u);
    // The look has no detail, so the title is the one text written.
    EXPECT_EQ(rest.texts(), std::vector<QString>{QStringLiteral("Buy paint")});
}

} // namespace
} // namespace tf::testing
