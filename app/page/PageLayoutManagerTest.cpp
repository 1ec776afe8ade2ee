/*
 * Records what PageLayoutManager paints and compares the recorded shapes, colours and texts with
 * places worked out from the live text layout. The fixture's `show` puts a page into a fresh
 * editor, `decorations` paints all its marks, and small filters pick out tick boxes and quote bars
 * by size and place. Most tests use a new manager for each recording; those that draw a single
 * line keep their own, which brings the kept list count into play. One test also renders the view
 * to an image, to tell the text's own backgrounds from the manager's.
 */
#include "app/page/PageLayoutManager.h"

#include "app/page/PageTextKeys.h"
#include "app/shell/ThemeColor.h"
#include "kit/text/DeferredLayout.h"
#include "testing/app/PageEditorFixture.h"
#include "testing/app/PaintRecorder.h"

#include <QInputMethodEvent>
#include <QAbstractTextDocumentLayout>
#include <QStringList>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Style = PageBlock::Style;
using Shape = PaintRecording::Shape;
using ShapeKind = PaintRecording::Kind;
using Info = app::PageEditor::ParagraphInfo;

// Line breaks in `words` give several lines within one block, which is what list numbers and quote
// bars depend on.
PageBlock textLine(const QString& id, const QString& words, std::optional<Style> style = std::nullopt,
    std::vector<PageMark> marks = {})
{
    return PageBlock::textBlock(words, style, marks, id);
}

// The fixture owns the editor: `show` replaces it and TearDown deletes the last one.
class Decorations : public PageEditorFixture {
protected:
    // Null until the first `show`; the other helpers need an editor to be there.
    app::PageEditor* editor = nullptr;
    // Where the text's container begins in its view's viewport: the fixed
    // places of the marks are counted from there.
    static constexpr double in = app::PageTextView::insetX;

    void TearDown() override { delete editor; }

    app::PageEditor* show(const std::vector<PageBlock>& blocks, int width = 400)
    {
        // Deleting the old editor before the page changes lets a test call `show` once per case in
        // a loop.
        delete editor;
        setPage(blocks);
        editor = open();
        editor->resize(width, 400);
        // The resize has to be worked through before anything is measured, since line wrapping
        // depends on the width.
        drainEvents();
        return editor;
    }

    PaintRecording decorations() const
    {
        app::PageTextView* view = editor->textView();
        // A new manager starts with nothing counted, so this recording does not depend on earlier
        // ones.
        const app::PageLayoutManager manager(QPointer<app::PageEditor>(editor), *view);
        // The whole text, also what a preedit pushes below the view.
        const QRectF everything(0, 0, view->viewport()->width(), 100000);
        return PaintRecorder::record([&](QPainter& painter) { manager.drawBlockBackgrounds(painter, everything); });
    }

    QColor color(const QString& token) const { return app::themeColor(token); }
    QColor fill() const { return color(model->palette().colors.fillBase); }

    // The 18 by 18 boxes drawn.
    std::vector<Shape> boxes(const PaintRecording& drawn, const QColor& ink) const
    {
        std::vector<Shape> out;
        // Open tick boxes, quote bars and code runs share the fill colour, so the colour alone
        // cannot tell them apart; the size does.
        for (const Shape& shape : drawn.inColor(ShapeKind::fill, ink)) {
            if (std::abs(shape.bounds.width() - 18) < 0.01 && std::abs(shape.bounds.height() - 18) < 0.01)
                out.push_back(shape);
        }
        return out;
    }

    // A quote bar is known by its width of 3 and its left edge 7 pixels into the container.
    std::vector<Shape> bars(const PaintRecording& drawn) const
    {
        std::vector<Shape> out;
        for (const Shape& shape : drawn.inColor(ShapeKind::fill, fill())) {
            if (std::abs(shape.bounds.width() - 3) < 0.01 && std::abs(shape.bounds.left() - (in + 7)) < 0.01)
                out.push_back(shape);
        }
        return out;
    }

    // The top of a line in the text's coordinates, as laid out.
    double lineTop(int position, int line = 0) const
    {
        // `position` picks the paragraph and `line` counts the wrapped lines inside it, from 0.
        const QTextBlock block = editor->textView()->document()->findBlock(position);
        return block.layout()->position().y() + block.layout()->lineAt(line).y();
    }

    // A paragraph's room with its spacing, as laid out: from its spacing
    // before to the next one's.
    QRectF paragraph(int position) const
    {
        // Works the room out from the layout again instead of asking the manager, so that expected
        // places do not come from the code being tested.
        QTextDocument* document = editor->textView()->document();
        const QTextBlock block = document->findBlock(position);
        const QRectF lines = document->documentLayout()->blockBoundingRect(block);
        const double top = lines.top() - block.blockFormat().topMargin();
        const QTextBlock next = block.next();
        const double bottom = next.isValid()
            ? document->documentLayout()->blockBoundingRect(next).top() - next.blockFormat().topMargin()
            : lines.bottom() + block.blockFormat().bottomMargin();
        return {lines.left(), top, lines.width(), bottom - top};
    }
};

// Block n holds three lines and counts 1 to 3; a and b are number lines as well but start again at
// 1. The plain line has no mark, which leaves seven texts for eight lines.
TEST_F(Decorations, ListLinesCountWithinTheirBlockAndStartAgainInAnother)
{
    show({textLine("n", "One\nTwo\nThree", Style::number), textLine("a", "Four", Style::number), textLine("b", "Five", Style::number),
        textLine("x", "Six", Style::bullet), textLine("y", "Seven", Style::bullet), textLine("t", "plain")});
    const PaintRecording drawn = decorations();
    const std::vector<QString> expected{"1.", "2.", "3.", "1.", "1.", "\u2022", "\u2022"};
    EXPECT_EQ(drawn.texts(), expected);
    const std::vector<Shape> marks = drawn.of(ShapeKind::text);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_NEAR(marks[i].bounds.right(), in + 23, 0.6) << "right edge 23 into the line: " << i;
        EXPECT_EQ(marks[i].color, color(model->palette().colors.fgSecondary)) << i;
    }
    // "One\nTwo\n" is 8 characters long, so position 8 is the start of "Three", the line of the
    // third mark.
    const QRectF third = editor->textView()->characterRect(8);
    EXPECT_NEAR(marks[2].bounds.center().y(), third.center().y(), 3) << "each on its own line";

    // A preedit that wraps the first line moves the marks with the laid-out
    // text, though the text itself is unchanged.
    app::PageTextView* view = editor->textView();
    view->setFocus();
    view->setSelectedRange({3, 0});
    // Two words of 40 letters do not fit beside "One" at this width. The composed text goes into
    // the layout only and not into the stored text.
    QInputMethodEvent preedit(QString(40, u'w') + QStringLiteral(" ") + QString(40, u'w'), {});
    QCoreApplication::sendEvent(view, &preedit);
    drainEvents();
    const std::vector<Shape> moved = decorations().of(ShapeKind::text);
    ASSERT_EQ(moved.size(), marks.size());
    // Position 4 is still the start of "Two", as the stored text has not changed, yet its line is
    // now further down and its mark has to follow.
    EXPECT_GT(moved[1].bounds.center().y(), marks[1].bounds.center().y() + 10);
    EXPECT_NEAR(moved[1].bounds.center().y(), view->characterRect(4).center().y(), 3);
    // An event without text ends the composition and takes the composed words out of the layout
    // again.
    QInputMethodEvent commit;
    QCoreApplication::sendEvent(view, &commit);
}

TEST_F(Decorations, TheTrailingLineShowsTheMarkItContinues)
{
    // An empty `trailing` leaves the editor's own last line in place; otherwise it is set by hand,
    // together with `after`. The last three columns are the expected texts, tick boxes and bars.
    struct Case {
        const char* name;
        std::vector<PageBlock> blocks;
        std::optional<Info> trailing;
        std::optional<QString> after;
        std::vector<QString> texts;
        int boxes;
        int bars;
    };
    const Info subtask{"s-new", Kind::subtask, std::nullopt, QStringLiteral("S-NEW")};
    const Case cases[] = {
        {"a number list goes on in its block", {textLine("n", "One\n", Style::number)}, std::nullopt, std::nullopt,
            {"1.", "2."}, 0, 0},
        {"another block starts again", {textLine("n", "One\n", Style::number)}, Info{"m", Kind::text, Style::number, {}},
            QStringLiteral("n"), {"1.", "1."}, 0, 0},
        {"a quote after plain words", {textLine("t", "words\n")}, Info{"q", Kind::text, Style::quote, {}}, QStringLiteral("t"),
            {}, 0, 1},
        {"an empty page's subtask line", {}, subtask, std::nullopt, {}, 1, 0},
        {"no mark without a final line break", {textLine("t", "words")}, subtask, QStringLiteral("t"), {}, 0, 0},
    };
    for (const Case& c : cases) {
        show(c.blocks);
        // The first case skips this, so it also shows that the editor itself goes on with the
        // number list after a final line break.
        if (c.trailing)
            app::PageEditorTesting::setTrailing(*editor, c.trailing, c.after);
        const PaintRecording drawn = decorations();
        EXPECT_EQ(drawn.texts(), c.texts) << c.name;
        EXPECT_EQ(int(boxes(drawn, fill()).size()), c.boxes) << c.name;
        EXPECT_EQ(int(bars(drawn).size()), c.bars) << c.name;
        if (c.boxes == 1) {
            // The band of the made-up line starts 2 above the container's top and the box's centre
            // lies 13 below that, hence 11.
            EXPECT_EQ(boxes(drawn, fill())[0].bounds.center(), QPointF(in + 16, in + 11)) << c.name << ": 11 below the top";
        }
    }
}

TEST_F(Decorations, AWrappedSubtaskKeepsItsBoxOnItsFirstLineAndOnlyASelectedSubtaskHasARing)
{
    // Thirty words are far too many for one line in the 260 pixel wide editor used here.
    const QString open = addSubtask(QStringLiteral("word ").repeated(30).trimmed());
    const QString done = addSubtask(QStringLiteral("Sanded"), true);
    show({PageBlock::child(Kind::subtask, open, "s1"), PageBlock::child(Kind::subtask, done, "s2"), textLine("t", "words")},
        260);
    const QColor ring = color(model->palette().colors.buttons);
    PaintRecording drawn = decorations();
    const std::vector<Shape> openBoxes = boxes(drawn, fill());
    // A done subtask's box is filled in another colour than an open one, so the two can be counted
    // apart.
    const std::vector<Shape> doneBoxes = boxes(drawn, color(model->palette().colors.solidBase));
    ASSERT_EQ(openBoxes.size(), 1u);
    ASSERT_EQ(doneBoxes.size(), 1u) << "a done subtask at rest";
    EXPECT_EQ(openBoxes[0].bounds.center().x(), in + 16);
    // The room's top less the band's 2 plus 13 gives 11, the same as for a line that does not
    // wrap.
    EXPECT_NEAR(openBoxes[0].bounds.center().y(), paragraph(0).top() + 11, 0.01) << "level with the first line";
    EXPECT_LT(openBoxes[0].bounds.bottom(), lineTop(0, 1) + 4) << "not in the middle of the wrapped line";
    EXPECT_TRUE(drawn.inColor(ShapeKind::stroke, ring).empty());

    app::PageEditorTesting::setSelectedBlock(*editor, QStringLiteral("s1"));
    drawn = decorations();
    ASSERT_EQ(drawn.inColor(ShapeKind::stroke, ring).size(), 1u);
    const QRectF around = drawn.inColor(ShapeKind::stroke, ring)[0].bounds;
    // The band begins 2 above the room and the ring's path lies 1 inside it, which leaves 1 above.
    EXPECT_NEAR(around.top(), paragraph(0).top() - 1, 0.01) << "the band of both lines, 2 above, inset 1";
    // More than two lines of 21, so the ring goes round the whole wrapped paragraph while the box
    // stays at the first line.
    EXPECT_GT(around.height(), 2 * 21);

    // The selected block is a text line here, and the ring is drawn only as part of a subtask
    // line.
    app::PageEditorTesting::setSelectedBlock(*editor, QStringLiteral("t"));
    EXPECT_TRUE(decorations().inColor(ShapeKind::stroke, ring).empty()) << "a text line gets no ring";
}

TEST_F(Decorations, EveryQuoteLineHasItsOwnBar)
{
    show({textLine("q", "one\ntwo\nthree", Style::quote)});
    const std::vector<Shape> drawn = bars(decorations());
    ASSERT_EQ(drawn.size(), 3u);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // Where "one", "two" and "three" start: each of the first two words takes 4 characters
        // with its line break.
        const int start = i == 0 ? 0 : i == 1 ? 4 : 8;
        EXPECT_NEAR(drawn[i].bounds.top(), paragraph(start).top() + 1, 0.01) << i;
        EXPECT_NEAR(drawn[i].bounds.bottom(), paragraph(start).bottom() - 1, 0.01) << i;
        if (i > 0) {
            // Rooms of adjoining lines meet, and each bar stops 1 pixel short at both ends.
            EXPECT_NEAR(drawn[i].bounds.top() - drawn[i - 1].bounds.bottom(), 2, 0.01) << "a gap where lines meet";
        }
    }
}

TEST_F(Decorations, CodeRunsAreFilledRoundedWhileOtherBackgroundsStaySquare)
{
    // The mark runs from 4 up to 8, the end not included, and so covers the word "code".
    show({textLine("t", "say code here", std::nullopt, {PageMark(PageMark::Name::code, 4, 8)})});
    app::PageTextView* view = editor->textView();
    std::vector<Shape> runs = decorations().inColor(ShapeKind::fill, fill());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].curved);
    // The fill reaches 1 pixel beyond the first letter and, in the next check, 1 beyond the last.
    EXPECT_NEAR(runs[0].bounds.left(), view->characterRect(4).left() - 1, 0.01);
    EXPECT_NEAR(runs[0].bounds.right(), view->characterRect(8).left() + 1, 0.01);
    // A background in the text as well would paint square corners behind the rounded ones.
    EXPECT_FALSE(editor->storage().display(5).background.isValid()) << "the text itself fills nothing";

    kit::TextDisplay marked = editor->storage().display(0);
    marked.background = QColor(Qt::red);
    // The red goes into the text's display attributes for "say", which have nothing to do with the
    // code mark.
    editor->storage().setDisplay({0, 3}, marked);
    // Without a width the caret cannot cover the corner pixel read below.
    view->setCursorWidth(0);
    QImage image(view->viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    view->viewport()->render(&image);
    const QRect say = view->characterRect(0).toAlignedRect();
    // The pixel in the very corner is red; a rounded fill would have left it white.
    EXPECT_EQ(QColor(image.pixel(say.left(), say.top())), QColor(Qt::red)) << "square corners, by the text";
    // The manager must not paint this background a second time.
    runs = decorations().inColor(ShapeKind::fill, QColor(Qt::red));
    EXPECT_TRUE(runs.empty());
}

TEST_F(Decorations, TheLinesRectPastTheEndIsAMadeUpLineUnderTheLastOne)
{
    struct Case {
        const char* name;
        std::vector<PageBlock> blocks;
    };
    const Case cases[] = {
        {"an empty page", {}},
        {"plain words", {textLine("t", "words")}},
        {"a heading last", {textLine("t", "words"), textLine("h", "Title", Style::heading)}},
        {"a final line break", {textLine("t", "words\n")}},
    };
    for (const Case& c : cases) {
        show(c.blocks);
        const app::PageTextView& view = *editor->textView();
        const int length = editor->storage().length();
        // An empty range at the end of the text selects the made-up line, with or without a final
        // line break.
        const std::optional<QRectF> band =
            app::PageLayoutManager::linesRect(view, {length, 0}, length, model->palette().font(14, QFont::Normal));
        ASSERT_TRUE(band) << c.name;
        const double width = view.document()->textWidth() - 2 * in;
        EXPECT_EQ(band->left(), -3) << c.name;
        EXPECT_EQ(band->width(), width + 6) << c.name;
        // At least 22 for the line and 2 more above and below.
        EXPECT_GE(band->height(), 26) << c.name;
        if (length == 0) {
            EXPECT_EQ(band->top(), -2) << c.name;
            continue;
        }
        // `paragraph` gives layout coordinates, while the band is counted from the container, so
        // the margin comes off. With a final line break, the last character still belongs to the
        // line above the empty one.
        const double bottom = paragraph(length - 1).bottom() - in;
        // The 2 of spacing under the last line and the 2 the band reaches upwards cancel out.
        EXPECT_NEAR(band->top(), bottom + 2 - 2, 0.01) << c.name << ": 2 below the last line, less the band's 2";
    }
}

TEST_F(Decorations, APartOfThePageDrawnAloneKeepsItsNumbersAndAChangeAboveRenumbersIt)
{
    std::vector<PageBlock> blocks;
    QString many;
    for (int i = 1; i <= 60; ++i)
        many += QStringLiteral("Step %1\n").arg(i);
    // Drops the final line break, or the list would have an empty 61st line with a mark of its
    // own.
    many.chop(1);
    blocks.push_back(textLine("n", many, Style::number));
    show(blocks);
    app::PageTextView* view = editor->textView();
    // One manager serves both drawings, so the second relies on its count being cut back when the
    // text changes.
    const app::PageLayoutManager manager(QPointer<app::PageEditor>(editor), *view);
    const QRectF line50 = view->characterRect(many.indexOf(QStringLiteral("Step 50")));
    const auto drawnAround = [&](const QRectF& line) {
        return PaintRecorder::record([&](QPainter& painter) {
            // Made 2 lower at either end so that the line above is not drawn first. The line below
            // may still come along, which is why only the first text is compared.
            manager.drawBlockBackgrounds(painter, line.adjusted(0, 2, 0, -2));
        }).texts();
    };
    EXPECT_EQ(drawnAround(line50).front(), QStringLiteral("50.")) << "the drawn line, counted from the top";
    editor->textView()->setSelectedRange({0, 0});
    // Put in at the very top, so none of the numbers counted before may be used again.
    editor->textView()->textCursor().insertText(QStringLiteral("Step 0\n"));
    drainEvents();
    // `many` still holds the old text, so the 7 characters of "Step 0\n" are added to find the
    // same line.
    EXPECT_EQ(drawnAround(view->characterRect(many.indexOf(QStringLiteral("Step 50")) + 7)).front(),
        QStringLiteral("51."))
        << "a line put in above counts again";
}

// A long paste is laid out a slice per turn, its later lines hidden
// meanwhile: the lines shown keep their marks, a line drawn alone finds its
// own, and once all are shown every line has its number.
TEST_F(Decorations, AListPastedLongKeepsTheMarksOfTheLinesShownWhileTheRestIsLaidOut)
{
    show({textLine("n", "One\nTwo", Style::number)});
    app::PageTextView* view = editor->textView();
    // Position 7 is the end of "One\nTwo"; the pasted text starts with a line break and so begins
    // the third line.
    view->setSelectedRange({7, 0});
    QStringList lines;
    // A thousand lines numbered 3 to 1002, so each one's words agree with the number its mark
    // should have.
    for (int i = 3; i <= 1002; ++i)
        lines << QStringLiteral("Step %1").arg(i);
    editor->pasteText(QStringLiteral("\n") + lines.join(u'\n'));
    ASSERT_TRUE(editor->storage().deferredLayout().isPending());
    QTextDocument* document = view->document();
    int shown = 0;
    // Lines are shown from the top down, so the first hidden one gives the count of those laid
    // out.
    while (document->findBlockByNumber(shown).isVisible())
        ++shown;
    ASSERT_GT(shown, 100);
    ASSERT_LT(shown, 1002);

    const std::vector<QString> early = decorations().texts();
    ASSERT_EQ(early.size(), std::size_t(shown));
    // As many marks as lines shown, and the last one bears the number of the last line shown.
    EXPECT_EQ(early.back(), QString::number(shown) + u'.');
    const app::PageLayoutManager manager(QPointer<app::PageEditor>(editor), *view);
    // Blocks are numbered from 0, so 99 is the hundredth line. Finding it by halving has to cope
    // with the hidden lines behind it.
    const QRectF line100 = view->characterRect(document->findBlockByNumber(99).position());
    const std::vector<QString> alone = PaintRecorder::record([&](QPainter& painter) {
        manager.drawBlockBackgrounds(painter, line100.adjusted(0, 2, 0, -2));
    }).texts();
    ASSERT_FALSE(alone.empty());
    EXPECT_EQ(alone.front(), QStringLiteral("100."));

    EXPECT_TRUE(runUntil([&] { return !editor->storage().deferredLayout().isPending(); }));
    const std::vector<QString> all = decorations().texts();
    // The two lines from the start and the thousand pasted ones, counted through as a single list.
    ASSERT_EQ(all.size(), 1002U);
    EXPECT_EQ(all.back(), QStringLiteral("1002."));
}

} // namespace
} // namespace tf::testing
