/*
 * Drives whole drags through mouse events on the page view and checks the resulting block order,
 * drop line, selection and undo. The helpers share one scheme: grip finds where a press takes hold
 * of a block, before finds where a release drops it, and drag joins the two. Order is read back
 * from the editor's paragraphs, so the tests compare what the page holds after the drop.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageTextKeys.h"
#include "testing/app/PagePointerFixture.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Editor = app::PageEditor;

// The page of every kind, in lines: b-milk, b-text, b-file, b-div,
// b-link, b-eggs.
class PageDragging : public PagePointerFixture {
protected:
    // The block ids from top to bottom. Lines with neither an attachment nor text are skipped, and
    // a line without an id shows as "?" so that it fails a comparison instead of vanishing from
    // it.
    static std::vector<QString> order(Editor& editor)
    {
        std::vector<QString> out;
        for (const Editor::Paragraph& line : editor.paragraphs()) {
            if (line.attachment)
                out.push_back(app::PageAttachment::blockID(*line.attachment).value_or(QStringLiteral("?")));
            else if (line.range.length > 0)
                out.push_back(line.info ? line.info->block : QStringLiteral("?"));
        }
        return out;
    }

    // A point on line `index`, just under its top: a block dropped there
    // lands before that line. Past the last line: under it.
    static QPointF before(Editor& editor, std::size_t index)
    {
        // Read at the time of the call, so the point is right only until the page's layout
        // changes.
        const std::vector<Editor::Paragraph> lines = editor.paragraphs();
        if (index >= lines.size()) {
            const QRectF last = editor.textView()->characterRect(lines.back().range.location);
            return {200, last.bottom() + 8};
        }
        return {200, editor.textView()->characterRect(lines[index].range.location).top() + 2};
    }

    // Where a press starts a drag of the block: a card's middle, a box.
    static QPointF grip(Editor& editor, const QString& blockID)
    {
        // Subtasks are gripped 12 pixels into their line, which is inside the box; farther right
        // the same press would select the title's text.
        if (blockID == QStringLiteral("b-milk"))
            return onLine(editor, "milk", 12);
        if (blockID == QStringLiteral("b-eggs"))
            return onLine(editor, "eggs", 12);
        return cardOf(editor, blockID).center();
    }

    static void press(Editor& editor, QPointF at)
    {
        QTest::mousePress(editor.textView()->viewport(), Qt::LeftButton, {}, at.toPoint());
    }
    static void moveTo(Editor& editor, QPointF at)
    {
        QTest::mouseMove(editor.textView()->viewport(), at.toPoint());
        drainEvents();
    }
    static void release(Editor& editor, QPointF at)
    {
        QTest::mouseRelease(editor.textView()->viewport(), Qt::LeftButton, {}, at.toPoint());
        drainEvents();
    }
    static void drag(Editor& editor, QPointF from, QPointF to)
    {
        press(editor, from);
        // The 6 pixels down exceed the click radius of 4, so the drag is under way before the
        // pointer heads for its target.
        moveTo(editor, from + QPointF(0, 6));
        moveTo(editor, to);
        release(editor, to);
    }

    bool dropLineShown(Editor& editor) const
    {
        // The widget may not exist until a drag has needed it, so a null one counts as not shown.
        return editor.dropLineWidget() && editor.dropLineWidget()->isVisible();
    }
};

TEST_F(PageDragging, ABlockLandsBeforeTheLineItIsDroppedOn)
{
    struct Case {
        const char* name;
        QString block;
        std::size_t before;
        std::vector<QString> order;
    };
    const std::vector<Case> cases = {
        {"a card to the top", "b-file", 0, {"b-file", "b-milk", "b-text", "b-div", "b-link", "b-eggs"}},
        {"a subtask down", "b-milk", 3, {"b-text", "b-file", "b-milk", "b-div", "b-link", "b-eggs"}},
        {"below the last line", "b-milk", 6, {"b-text", "b-file", "b-div", "b-link", "b-eggs", "b-milk"}},
        {"the old last line up", "b-eggs", 1, {"b-milk", "b-eggs", "b-text", "b-file", "b-div", "b-link"}},
        {"a divider just before itself", "b-div", 3, {"b-milk", "b-text", "b-file", "b-div", "b-link", "b-eggs"}},
        {"a divider just after itself", "b-div", 4, {"b-milk", "b-text", "b-file", "b-div", "b-link", "b-eggs"}},
    };
    for (const Case& c : cases) {
        Editor* editor = openPage();
        drag(*editor, grip(*editor, c.block), before(*editor, c.before));
        EXPECT_EQ(order(*editor), c.order) << c.name;
        // The dropped block ends up selected even when the drop changed nothing.
        EXPECT_EQ(editor->selectedBlock(), c.block) << c.name;
        EXPECT_FALSE(dropLineShown(*editor)) << c.name;
        delete editor;
    }
}

// The last line has no line break, so moving it up has to give it one, and the line that becomes
// last has to lose its own.
TEST_F(PageDragging, TheOldLastLineTakesALineBreakOfItsKindAndTheNewLastOneNone)
{
    Editor* editor = openPage();
    drag(*editor, grip(*editor, "b-eggs"), before(*editor, 0));
    const QString text = editor->storage().text();
    // "Buy eggs" is 8 characters long, so this is the index just after the title, where its line
    // break must be.
    const int end = int(text.indexOf(QStringLiteral("Buy eggs"))) + 8;
    ASSERT_EQ(text.mid(end, 1), QStringLiteral("\n"));
    // The break has to carry the line's kind and block id as the title does, not those of the line
    // that follows.
    EXPECT_EQ(editor->storage().attribute(app::PageTextKeys::kind, end).value_or(QVariant()).toString(),
        QStringLiteral("subtask"));
    EXPECT_EQ(editor->storage().attribute(app::PageTextKeys::block, end).value_or(QVariant()).toString(),
        QStringLiteral("b-eggs"));
    EXPECT_FALSE(text.endsWith(u'\n'));
    EXPECT_EQ(order(*editor).back(), QStringLiteral("b-link"));
}

TEST_F(PageDragging, APressThatStaysWithinFourPixelsIsAClick)
{
    struct Case {
        QPointF by;
        bool click;
    };
    // The limit is a distance, not a limit for each axis: (3, 3) is about 4.24 pixels away and
    // already drags, while 4 pixels straight down or left still click.
    for (const Case& c : std::vector<Case>{{{0, 4}, true}, {{-4, 0}, true}, {{3, 3}, false}, {{0, 5}, false}}) {
        Editor* editor = openPage();
        const QPointF from = grip(*editor, "b-milk");
        press(*editor, from);
        moveTo(*editor, from + c.by);
        EXPECT_EQ(dropLineShown(*editor), !c.click) << c.by.x() << "," << c.by.y();
        release(*editor, from + c.by);
        // When no click is expected this holds at once, as milk starts open; it waits only for a
        // tick that should come.
        EXPECT_TRUE(runUntil([&] { return done(milk) == c.click; })) << "a click on the box ticks it";
        // The two cases that did become drags end so close to the press that b-milk keeps its
        // place.
        EXPECT_EQ(order(*editor).front(), QStringLiteral("b-milk"));
        delete editor;
        // The tick is in the store, which outlives the deleted editor, so the next case would
        // start with milk done.
        model->engine().subtasks().setSubtask(milk, false);
    }
}

TEST_F(PageDragging, TheDropLineSitsAPixelAboveTheLineTheBlockWouldLandBefore)
{
    Editor* editor = openPage();
    const QPointF from = grip(*editor, "b-div");
    press(*editor, from);
    // Leaves the click radius first, since no drop line appears within it.
    moveTo(*editor, from + QPointF(0, 10));
    moveTo(*editor, before(*editor, 1));
    ASSERT_TRUE(dropLineShown(*editor));
    const QRect line = editor->dropLineWidget()->geometry();
    const double top = editor->textView()->characterRect(editor->paragraphs()[1].range.location).top();
    EXPECT_EQ(line.left(), 7);
    // Starting at 7 and 11 narrower than the viewport, the line ends 4 pixels short of the
    // viewport's width.
    EXPECT_EQ(line.width(), editor->textView()->viewport()->width() - 11);
    EXPECT_EQ(line.height(), 2);
    // A widget's geometry is in whole pixels and the character's top is not, hence the tolerance
    // of 1.
    EXPECT_NEAR(line.top(), top - 1, 1);

    // The page has six lines, so index 6 is past the end and the point lies 8 pixels under the
    // last one.
    moveTo(*editor, before(*editor, 6));
    const QRectF last = editor->textView()->characterRect(editor->paragraphs().back().range.location);
    EXPECT_NEAR(editor->dropLineWidget()->geometry().top(), last.bottom() - 1, 1) << "under the last line";
    release(*editor, before(*editor, 6));
    EXPECT_FALSE(dropLineShown(*editor));
}

TEST_F(PageDragging, OneUndoPutsPageAndCaretBackAndRedoMovesAgain)
{
    Editor* editor = openPage();
    const QString before0 = editor->storage().text();
    const std::vector<QString> was = order(*editor);
    // Set before the drag because the drop selects the moved block; undo has to bring back this
    // caret as well as the text.
    editor->textView()->setSelectedRange({2, 0});
    drag(*editor, grip(*editor, "b-link"), before(*editor, 0));
    const std::vector<QString> moved = order(*editor);
    ASSERT_EQ(moved.front(), QStringLiteral("b-link"));

    // A single undo must restore everything, so the removal and the insertion of the block have to
    // count as one step.
    editor->undoManager().undo();
    drainEvents();
    EXPECT_EQ(order(*editor), was);
    EXPECT_EQ(editor->storage().text(), before0);
    EXPECT_EQ(editor->textView()->selectedRange(), (kit::TextRange{2, 0}));
    editor->undoManager().redo();
    drainEvents();
    EXPECT_EQ(order(*editor), moved);
}

TEST_F(PageDragging, TextLinesAndSubtaskTitlesSelectTextInstead)
{
    struct Case {
        const char* name;
        const char* line;
        double x;
    };
    // 50 pixels into the milk line is past its box, on the title. The same line gripped at 12
    // pixels would drag the block.
    for (const Case& c : std::vector<Case>{{"a text line", "words", 10}, {"a subtask's title", "milk", 50}}) {
        Editor* editor = openPage();
        const std::vector<QString> was = order(*editor);
        drag(*editor, onLine(*editor, c.line, c.x), before(*editor, 4));
        EXPECT_EQ(order(*editor), was) << c.name;
        // The gesture still has an effect: the pointer's path from press to release becomes a text
        // selection.
        EXPECT_GT(editor->textView()->selectedRange().length, 0) << c.name;
        EXPECT_FALSE(dropLineShown(*editor)) << c.name;
        delete editor;
    }
}

TEST_F(PageDragging, SelectedTextIsNeverDraggedOut)
{
    Editor* editor = openPage();
    const QString was = editor->storage().text();
    const int words = indexOf(*editor, "Plain words");
    // 11 is the length of "Plain words", so the press below lands inside text that is already
    // selected.
    editor->textView()->setSelectedRange({words, 11});
    const QPointF inside = onLine(*editor, "words", 20);
    drag(*editor, inside, onLine(*editor, "words", 60));
    EXPECT_EQ(editor->storage().text(), was);
    const kit::TextRange selected = editor->textView()->selectedRange();
    EXPECT_NE(selected, (kit::TextRange{words, 11})) << "a new selection from the press";
    // The press is 20 pixels into the line, so the new selection starts after the first character.
    EXPECT_GT(selected.location, words);
}

TEST_F(PageDragging, AChangedPageOrAnInactiveWindowEndsTheDragWithNothingMoved)
{
    struct Case {
        const char* name;
        std::function<void(Editor&)> meanwhile;
    };
    // Lives outside the loop because the second case's function refers to it and it is hidden
    // after each round.
    QWidget other;
    const std::vector<Case> cases = {
        {"a re-rendered page", [](Editor& editor) { type(editor, 0, QStringLiteral("x")); }},
        {"another window active",
            [&](Editor&) {
                other.show();
                other.activateWindow();
                EXPECT_TRUE(runUntil([&] { return other.isActiveWindow(); }));
            }},
    };
    for (const Case& c : cases) {
        Editor* editor = openPage();
        const QPointF from = grip(*editor, "b-file");
        press(*editor, from);
        moveTo(*editor, from + QPointF(0, 10));
        moveTo(*editor, before(*editor, 0));
        ASSERT_TRUE(dropLineShown(*editor)) << c.name;
        // Runs with the button still down and the drop line showing, so the drag is interrupted in
        // the middle.
        c.meanwhile(*editor);
        drainEvents();
        EXPECT_FALSE(dropLineShown(*editor)) << c.name;
        // With the drag still alive, this release would have put b-file on top.
        release(*editor, before(*editor, 0));
        EXPECT_EQ(order(*editor), (std::vector<QString>{"b-milk", "b-text", "b-file", "b-div", "b-link", "b-eggs"}))
            << c.name;
        other.hide();
        delete editor;
    }
}

TEST_F(PageDragging, ThePaneScrollsWhileThePointerStaysBelowIt)
{
    Editor* editor = openPage();
    QScrollArea area;
    auto* pane = new QWidget;
    // Far taller than the area's 150 pixels, so the bar has room to scroll.
    pane->resize(400, editor->height() + 400);
    editor->setParent(pane);
    editor->move(0, 0);
    // Changing a widget's parent hides it, so it has to be shown again.
    editor->show();
    // The area takes ownership of the pane and, through it, of the editor, so this test deletes
    // neither.
    area.setWidget(pane);
    area.resize(420, 150);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(runUntil([&] { return area.isActiveWindow(); }));
    drainEvents();

    const QPointF from = grip(*editor, "b-milk");
    press(*editor, from);
    moveTo(*editor, from + QPointF(0, 10));
    // 30 pixels under the area's bottom edge, given in the view's own coordinates. That is more
    // than the 20 a single tick may scroll, so each tick moves the full step.
    const QPoint below = editor->textView()->viewport()->mapFrom(&area, QPoint(200, area.height() + 30));
    moveTo(*editor, below);
    // No more mouse moves are sent: 60 pixels take at least three timer ticks with the pointer at
    // rest.
    EXPECT_TRUE(runUntil([&] { return area.verticalScrollBar()->value() >= 60; }));
    release(*editor, below);
    EXPECT_NE(order(*editor).front(), QStringLiteral("b-milk")) << "the block followed the pointer down";
    const int stopped = area.verticalScrollBar()->value();
    // Long enough for three more ticks of 30 milliseconds, so a timer left running would show.
    QTest::qWait(100);
    EXPECT_EQ(area.verticalScrollBar()->value(), stopped) << "the release stops the scrolling";
}

} // namespace
} // namespace tf::testing
