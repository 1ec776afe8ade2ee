/*
 * Drives a PageEditor in a shown, active window and checks which of its three views show, and what
 * moves onto the page when the end line is used. A child added through the fixture but not named
 * by the page becomes a leftover. Keys are sent to the end line, and the tests then read the
 * page's lines, the caret and the focus. Focus decides what a blank page shows, so the window must
 * be active before the checks mean anything.
 */
#include "app/page/PageEditor.h"

#include "testing/app/PageEditorFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Editor = app::PageEditor;

class PageLeftovers : public PageEditorFixture {
protected:
    // Writes the page before opening the editor on it. The last updateLeftovers runs once focus
    // has settled, because the views of a blank page depend on it. The caller deletes the editor.
    Editor* openShown(const std::vector<PageBlock>& page, bool focused)
    {
        setPage(page);
        Editor* editor = open();
        host.show();
        host.activateWindow();
        EXPECT_TRUE(runUntil([&] { return host.isActiveWindow(); }));
        if (focused) {
            // The text view of a blank page may be hidden, and a hidden widget can't hold the
            // keyboard focus.
            editor->textView()->show();
            editor->textView()->setFocus(Qt::OtherFocusReason);
        }
        drainEvents();
        editor->updateLeftovers();
        return editor;
    }

    static void keyIn(QWidget* view, Qt::Key key)
    {
        QTest::keyClick(view, key);
        drainEvents();
    }
};

TEST_F(PageLeftovers, WhichViewsShow)
{
    struct Case {
        const char* name;
        std::vector<PageBlock> page;
        // Whether a subtask exists that the page doesn't name.
        bool leftover;
        bool focused;
        bool pageShown;
        bool endShown;
    };
    const Case cases[] = {
        {"ends in a block", {blockOf("b1", "a"), PageBlock::divider("d1")}, false, false, true, true},
        {"leftovers after text", {blockOf("b1", "a")}, true, false, true, true},
        {"text and nothing after it", {blockOf("b1", "a")}, false, false, true, false},
        {"blank and focused", {}, false, true, true, false},
        {"blank, not focused", {}, false, false, false, true},
        {"blank with leftovers, not focused", {}, true, false, false, true},
        {"blank with leftovers, focused", {}, true, true, true, true},
    };
    for (const Case& c : cases) {
        // Added before the editor opens, so its first listing already has it.
        const QString milk = c.leftover ? addSubtask(QStringLiteral("Milk")) : QString();
        Editor* editor = openShown(c.page, c.focused);
        EXPECT_EQ(!editor->textView()->isHidden(), c.pageShown) << c.name;
        EXPECT_EQ(editor->showsEndView(), c.endShown) << c.name;
        EXPECT_EQ(!editor->leftoversView()->isHidden(), c.leftover) << c.name;
        delete editor;
        // Takes the subtask away again, or the next case would start with a leftover.
        if (c.leftover)
            model->engine().subtasks().deleteSubtask(milk);
    }
}

TEST_F(PageLeftovers, TheGapAboveTheLeftoversFollowsTheFirstOfThem)
{
    const QString milk = addSubtask(QStringLiteral("Milk"), true);
    Editor* editor = openShown({blockOf("b1", "a")}, false);
    // Negative because the gap for a subtask is its page spacing less a fixed amount: the list
    // starts 8 above the text view's height.
    EXPECT_EQ(editor->leftoversView()->y() - editor->textView()->height(), -8) << "a subtask first";
    // Offset 0 is the first character of the title, as the list holds nothing before it.
    const kit::TextDisplay look = app::PageEditorTesting::leftoverStorage(*editor).display(0);
    EXPECT_TRUE(look.strike) << "a done subtask is struck through";
    EXPECT_EQ(editor->describeLines(editor->leftoversView()), std::vector<QString>{"subtask:[x] Milk"});
    delete editor;

    // The page now names the one child, so nothing is left to list.
    setPage({PageBlock::child(Kind::subtask, milk, "s1")});
    editor = openShown({PageBlock::child(Kind::subtask, milk, "s1")}, false);
    EXPECT_TRUE(editor->leftoversView()->isHidden()) << "every child on the page";
    EXPECT_EQ(editor->leftoversView()->height(), 0);
    delete editor;
}

TEST_F(PageLeftovers, WritingInTheEndLinePutsTheLeftoversOnThePageFirst)
{
    addSubtask(QStringLiteral("Milk"));
    addSubtask(QStringLiteral("Bread"));
    Editor* editor = openShown({blockOf("b1", "a")}, false);
    ASSERT_TRUE(editor->showsEndView());
    editor->endView()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(editor->endView(), QStringLiteral("x"));
    drainEvents();
    // The leftovers keep the order they were added in and come before the typed line.
    EXPECT_EQ(shape(*editor), (std::vector<QString>{"text:a", "subtask:Milk", "subtask:Bread", "text:x"}));
    EXPECT_EQ(editor->textView()->selectedRange(), (kit::TextRange{editor->storage().length(), 0}));
    EXPECT_TRUE(editor->textView()->hasFocus());
    EXPECT_TRUE(editor->leftoversView()->isHidden());
    EXPECT_EQ(editor->endView()->storage().length(), 0);
    editor->undoManager().undo();
    // Leftovers and typed text go in with a single replacement, so one undo takes back both.
    EXPECT_EQ(editor->storage().text(), "a") << "one undo step";
    delete editor;
}

// The dash is held back and pressed on the page, which moves focus to the text view. The space
// therefore goes there, and the two together make a bullet.
TEST_F(PageLeftovers, ATriggerCharacterTypedInTheEndLineActsAsOnThePage)
{
    Editor* editor = openShown({}, false);
    ASSERT_TRUE(editor->showsEndView());
    editor->endView()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(editor->endView(), QStringLiteral("-"));
    drainEvents();
    QTest::keyClicks(editor->textView(), QStringLiteral(" "));
    drainEvents();
    EXPECT_EQ(shape(*editor), std::vector<QString>{"text/bullet:"});
    delete editor;
}

TEST_F(PageLeftovers, KeysOfTheEndLineLeadBackOntoThePage)
{
    addSubtask(QStringLiteral("Milk"));
    struct Case {
        const char* name;
        Qt::Key key;
        std::vector<QString> lines;
        // Counted back from the end of "ab\nMilk", which is 7 long: 4 gives position 3, the start
        // of Milk, and 0 gives its end.
        int caretFromEnd;
    };
    const Case cases[] = {
        {"up", Qt::Key_Up, {"text:ab", "subtask:Milk"}, 4},
        {"left", Qt::Key_Left, {"text:ab", "subtask:Milk"}, 0},
        {"backspace", Qt::Key_Backspace, {"text:ab", "subtask:Milk"}, 0},
    };
    for (const Case& c : cases) {
        // The page is written anew without Milk, so the one subtask added above is a leftover in
        // each case.
        Editor* editor = openShown({blockOf("b1", "ab")}, false);
        editor->endView()->setFocus(Qt::OtherFocusReason);
        keyIn(editor->endView(), c.key);
        EXPECT_EQ(shape(*editor), c.lines) << c.name;
        EXPECT_TRUE(editor->textView()->hasFocus()) << c.name;
        EXPECT_EQ(editor->textView()->selectedRange().location, editor->storage().length() - c.caretFromEnd) << c.name;
        delete editor;
        setPage({});
    }
}

// With no text and no leftovers there is no line to step onto, so leaveEndLine gives false and
// nothing is written.
TEST_F(PageLeftovers, UpInTheEmptyEndLineOfAnEmptyPageStaysThere)
{
    Editor* editor = openShown({}, false);
    ASSERT_TRUE(editor->showsEndView());
    editor->endView()->setFocus(Qt::OtherFocusReason);
    keyIn(editor->endView(), Qt::Key_Up);
    EXPECT_TRUE(editor->endView()->hasFocus());
    EXPECT_EQ(editor->storage().length(), 0);
    delete editor;
}

// The page ends in a divider, which makes the end line show without any leftovers.
TEST_F(PageLeftovers, FocusAtEndLandsInTheEndLineWhenItShows)
{
    Editor* editor = openShown({blockOf("b1", "a"), PageBlock::divider("d1")}, false);
    editor->focusAtEnd();
    EXPECT_TRUE(editor->endView()->hasFocus());
    delete editor;
}

} // namespace
} // namespace tf::testing
