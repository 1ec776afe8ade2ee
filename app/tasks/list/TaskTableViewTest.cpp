/*
 * These tests send mouse and key events to a task table that shows a list of three to-dos, then
 * read the result from the table, the model and a recording responder. The fixture builds the
 * list, puts the recorder in the action route and shows the list before a test body starts. Most
 * checks are table-driven: each case sets its own selection, sends one event and compares the
 * outcome. Time is the fixture's clock, so a delayed deselect happens only when a test advances
 * it. Selection is held both by the table and by the model, and several tests check that the two
 * agree.
 */
#include "app/tasks/list/TaskTableView.h"

#include "app/views/controls/FocusField.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/Responder.h"
#include "testing/app/TaskListFixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::testing;
using app::Selection;

namespace {

class TaskTableClicks : public TaskListFixture {
protected:
    // The router holds the recorder by address for as long as the fixture lives. What the recorder
    // has collected is cleared by the tests themselves.
    kit::ActionRouter router;
    RecordingResponder recorder;
    QString groceries;
    QStringList ids;

    TaskTableClicks()
    {
        // Right behind the table, ahead of the pane's own commands: it hears
        // what the keys send.
        router.attach(pane->table(), &recorder);
        pane->setRouter(&router);
        groceries = list(QStringLiteral("Groceries"));
        for (const char* title : {"Milk", "Bread", "Eggs"}) {
            // The ids keep the order of creation, and the tests count on ids[i] being the to-do in
            // row i: ids[0] is Milk in row 0, ids[2] is Eggs in row 2.
            ids.append(task(groceries, QString::fromLatin1(title)));
        }
        show(Selection::list(groceries));
    }

    void click(const QPoint& at, Qt::KeyboardModifiers modifiers = {})
    {
        // The event goes to the viewport because a scroll area gets its mouse input there, so `at`
        // is in viewport coordinates.
        QTest::mouseClick(table().viewport(), Qt::LeftButton, modifiers, at);
        drainEvents();
    }
    void waitOutDoubleClick()
    {
        // Ten milliseconds past the interval, so a timer set to exactly that interval is due: with
        // 400 ms the clock moves by 410.
        clock.advance(std::chrono::milliseconds(QApplication::doubleClickInterval() + 10));
        drainEvents();
    }
    std::vector<int> selected() const { return table().selectedRows(); }
    void key(int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
    {
        table().setFocus();
        // The event is built by hand and sent straight to the table, so key, modifiers and text
        // are exactly what the case names. The text is not derived from the key; a case that needs
        // it must pass it.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&table(), &press);
        drainEvents();
    }
};

} // namespace

TEST_F(TaskTableClicks, PlainClicksBetweenCardsClearTheSelection)
{
    // The row's rectangle is in content coordinates; taking off the scroll position gives the
    // viewport y that a click needs.
    const int seam = table().rectOfRow(1).top() - table().verticalScrollBar()->value();
    const int below = table().rectOfRow(2).bottom() + 60;
    const int side = 10;
    struct Case {
        const char* what;
        QPoint at;
        std::vector<int> before;
        std::vector<int> after;
    };
    // The first four cases miss every row and must end with nothing selected. The last two hit a
    // row outside the current selection, which then becomes the whole selection: {0, 2} and a
    // click on row 1 gives {1}.
    const Case cases[] = {
        {"the seam where two cards meet", QPoint(200, seam), {0, 2}, {}},
        {"the space below the last row", QPoint(200, below), {1}, {}},
        {"the left inset beside a row", QPoint(side, middleOf(1).y()), {1}, {}},
        {"the space below, nothing selected", QPoint(200, below), {}, {}},
        {"a row while several are selected", middleOf(1), {0, 2}, {1}},
        {"an unselected row", middleOf(2), {0}, {2}},
    };
    for (const Case& c : cases) {
        table().selectRows(c.before, false);
        // Takes the focus off the table, so each click starts from the same state.
        pane->window()->setFocus();
        click(c.at);
        EXPECT_EQ(selected(), c.after) << c.what;
        EXPECT_EQ(model->selectedTaskIDs().size(), c.after.size()) << c.what;
        // The selection changes at once here; only a click on the sole selected row leaves a
        // deselect waiting.
        EXPECT_FALSE(table().deselectPending()) << c.what;
    }
    // The table takes the focus from a click that hits no row.
    pane->addField()->setFocus();
    click(QPoint(200, below));
    EXPECT_TRUE(table().hasFocus());

    // With a modifier the table's own rules apply: the selection stays.
    table().selectRows({0}, false);
    click(QPoint(200, below), Qt::ControlModifier);
    EXPECT_EQ(selected(), std::vector<int>{0});
}

TEST_F(TaskTableClicks, TheOnlySelectedRowDeselectsAfterTheDoubleClickInterval)
{
    // The first click selects the row, the second finds it as the only selected one and merely
    // schedules the deselect. It has to wait because the second click could still turn out to be
    // part of a double click.
    click(middleOf(1));
    ASSERT_EQ(selected(), std::vector<int>{1});
    click(middleOf(1));
    EXPECT_EQ(selected(), std::vector<int>{1}) << "not at once";
    EXPECT_TRUE(table().deselectPending());
    waitOutDoubleClick();
    EXPECT_EQ(selected(), std::vector<int>{});
    EXPECT_TRUE(model->selectedTaskIDs().isEmpty());

    // A double click keeps it.
    click(middleOf(1));
    // The click before this selects row 1 again, as the selection was empty. The double click must
    // leave no deselect behind that fires once the interval has passed.
    QTest::mouseDClick(table().viewport(), Qt::LeftButton, {}, middleOf(1));
    drainEvents();
    waitOutDoubleClick();
    EXPECT_EQ(selected(), std::vector<int>{1});

    // So does a press that moves away before it lets go (a drag).
    QTest::mousePress(table().viewport(), Qt::LeftButton, {}, middleOf(1));
    // The release comes 6 pixels to the right of the press, at the same height, which is enough
    // for it not to count as a click on the row.
    QTest::mouseRelease(table().viewport(), Qt::LeftButton, {}, middleOf(1) + QPoint(6, 0));
    drainEvents();
    waitOutDoubleClick();
    EXPECT_EQ(selected(), std::vector<int>{1});
}

TEST_F(TaskTableClicks, DoubleClickingOpensTheOneSelectedToDoOrFlipsTheCompletedBlock)
{
    QStringList opened;
    pane->setDetailOpener([&](const QString& id) { opened.append(id); });
    // A double click is a click, then the second press.
    click(middleOf(0));
    QTest::mouseDClick(table().viewport(), Qt::LeftButton, {}, middleOf(0));
    drainEvents();
    EXPECT_EQ(opened, QStringList{ids[0]});

    // With Eggs completed and completed to-dos hidden, the last row is the toggle that tells how
    // many are hidden.
    complete(ids[2]);
    drainEvents();
    ASSERT_EQ(rows().last(), QStringLiteral("toggle 1 hidden"));
    const int toggle = table().numberOfRows() - 1;
    // Beside the button: the row takes the double click.
    const QPoint beside(table().rectOfRow(toggle).right() - 10, middleOf(toggle).y());
    // Flipping the block shows the completed to-do below the toggle, so the last row changes from
    // the toggle to Eggs.
    QTest::mouseDClick(table().viewport(), Qt::LeftButton, {}, beside);
    drainEvents();
    EXPECT_TRUE(pane->showCompleted());
    EXPECT_EQ(rows().last(), QStringLiteral("Eggs (done)"));
}

TEST_F(TaskTableClicks, KeysActOnTheSelectedToDos)
{
    QSignalSpy edits(model.get(), &app::AppModel::editTaskTitle);
    struct Case {
        const char* what;
        std::vector<int> selection;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QStringList sent;
        int edits;
    };
    // A key either sends an action through the router or, for keypad Enter on a single row, asks
    // the model to edit the title. With two rows selected the same key does neither, and with Ctrl
    // it completes them instead. The question mark works without a selection.
    const Case cases[] = {
        {"Space", {0}, Qt::Key_Space, {}, " ", {"quickLookSelection:"}, 0},
        {"Backspace", {0, 1}, Qt::Key_Backspace, {}, {}, {"deleteTasks:"}, 0},
        {"Delete", {0}, Qt::Key_Delete, {}, {}, {"deleteTasks:"}, 0},
        {"Return", {0}, Qt::Key_Return, {}, "\r", {"toggleCompleted:"}, 0},
        {"keypad Enter, one selected", {1}, Qt::Key_Enter, Qt::KeypadModifier, "\r", {}, 1},
        {"keypad Enter, two selected", {0, 1}, Qt::Key_Enter, Qt::KeypadModifier, "\r", {}, 0},
        {"Ctrl and keypad Enter", {0, 1}, Qt::Key_Enter, Qt::KeypadModifier | Qt::ControlModifier, "\r", {"toggleCompleted:"}, 0},
        {"the question mark", {}, Qt::Key_Question, Qt::ShiftModifier, "?", {"showKeyboardShortcuts:"}, 0},
    };
    for (const Case& c : cases) {
        // Both records are emptied for each case, so the counts belong to one key press.
        recorder.sent.clear();
        edits.clear();
        table().selectRows(c.selection, false);
        key(c.key, c.modifiers, c.text);
        EXPECT_EQ(recorder.sent, c.sent) << c.what;
        EXPECT_EQ(edits.count(), c.edits) << c.what;
    }

    table().selectRows({0, 1}, false);
    key(Qt::Key_Escape);
    EXPECT_TRUE(model->selectedTaskIDs().isEmpty());
    EXPECT_EQ(selected(), std::vector<int>{});
}

TEST_F(TaskTableClicks, TheStarKeyStarsOrUnstarsTheSelection)
{
    // Walks the ids in row order, so the result can be compared with a list written in that order.
    const auto starred = [&] {
        QStringList out;
        for (const QString& id : ids) {
            if (model->task(id)->starred) {
                out.append(id);
            }
        }
        return out;
    };
    struct Case {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        QStringList starred;
    };
    // The order matters, since stars carry over from case to case: the first stars both, the next
    // three must leave that as it is, and the last takes the stars away.
    const Case cases[] = {
        {"s stars both", {}, {ids[0], ids[1]}},
        {"with Ctrl nothing", Qt::ControlModifier, {ids[0], ids[1]}},
        {"with Alt nothing", Qt::AltModifier, {ids[0], ids[1]}},
        {"with Meta nothing", Qt::MetaModifier, {ids[0], ids[1]}},
        {"Shift and s unstars both", Qt::ShiftModifier, {}},
    };
    for (const Case& c : cases) {
        table().selectRows({0, 1}, false);
        key(Qt::Key_S, c.modifiers, c.modifiers & Qt::ShiftModifier ? "S" : "s");
        drainEvents();
        EXPECT_EQ(starred(), c.starred) << c.what;
    }
    // One starred of two: both get starred.
    model->setStarred({ids[0]}, true);
    // At this point only row 0 is starred. Flipping each row by itself would give row 1 alone; the
    // key has to bring both to the same state.
    table().selectRows({0, 1}, false);
    key(Qt::Key_S, {}, "s");
    EXPECT_EQ(starred(), (QStringList{ids[0], ids[1]}));
}
