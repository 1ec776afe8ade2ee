/*
 * Drives the bar through a real editor in a shown window and checks where it stands, when it hides
 * and what its buttons do to the text. Tests select a range, let the events drain, since much of
 * the bar's work follows later in the event loop, and compare the panel's rectangle with the
 * selected characters' in the same window coordinates. Distances are allowed one pixel of
 * rounding. Ranges count characters over the whole page, with one for the break between blocks,
 * while marks count from their own block's start.
 */
#include "app/page/PageFormatBar.h"

#include "app/page/PageEditor.h"
#include "app/shell/ThemeColor.h"
#include "testing/app/Gallery.h"
#include "testing/app/PageEditorFixture.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Style = PageBlock::Style;
using Mark = PageMark::Name;
using Editor = app::PageEditor;

class PageFormatBarTest : public PageEditorFixture {
protected:
    // Well below the window's top, where the bar stands above the line.
    Editor* openAt(const std::vector<PageBlock>& blocks, kit::TextRange selection, int top = 120)
    {
        return openFocused(blocks, selection, top);
    }

    // Where the selection's first character stands in the window.
    QRectF characterInWindow(Editor& editor, int position) const
    {
        const QRectF at = editor.textView()->characterRect(position);
        return at.translated(QPointF(editor.textView()->viewport()->mapTo(&host, QPoint(0, 0))));
    }

    // The editor owns its bar, so the reference is good until the test deletes the editor.
    static app::PageFormatBar& bar(Editor& editor) { return editor.formatBar(); }

    // Finds a button by its accessible name, which is its label ("Bold") and not the letter drawn
    // on it; null if there is none.
    static QToolButton* button(app::PageFormatBar& bar, const QString& name)
    {
        for (QToolButton* b : bar.panel()->findChildren<QToolButton*>())
            if (b->accessibleName() == name)
                return b;
        return nullptr;
    }
};

TEST_F(PageFormatBarTest, AWordSelectedShowsTheBarAboveItsLineWithItsMarksOn)
{
    // The first block takes 0 to 6 and its break 7, so "paint" starts at 8 and position 14 is 8 +
    // 6: the word "the", which is exactly the italic part from 6 to 9.
    Editor* editor = openAt({blockOf("b1", "one\ntwo"), blockOf("b2", "paint the fence", std::nullopt, {PageMark(Mark::italic, 6, 9)})},
        {14, 3});
    ASSERT_TRUE(bar(*editor).isShown());
    const QRectF word = characterInWindow(*editor, 14);
    const QRectF panel = bar(*editor).panelRect();
    EXPECT_NEAR(panel.bottom(), word.top() - app::PageFormatBar::gap, 1.0);
    EXPECT_NEAR(panel.left(), word.left(), 1.0);
    EXPECT_EQ(bar(*editor).markStates(), QStringList{QStringLiteral("italic")});
    EXPECT_TRUE(bar(*editor).panel()->isVisible());

    // Over several lines the first line's part places it.
    editor->textView()->setSelectedRange({2, 10});
    drainEvents();
    EXPECT_NEAR(bar(*editor).panelRect().left(), characterInWindow(*editor, 2).left(), 1.0);
    EXPECT_NEAR(bar(*editor).panelRect().bottom(), characterInWindow(*editor, 2).top() - 6, 1.0);
    // The range {2, 10} ends at 12, after "pain" in the second block. The italic word starts only
    // at 14, so no button may be on.
    EXPECT_TRUE(bar(*editor).markStates().isEmpty());
    delete editor;
}

TEST_F(PageFormatBarTest, NearTheTopOfTheWindowTheBarGoesBelowTheLine)
{
    // With the page at the very top there is no room for the gap and the panel above the line, so
    // place() has to take the other side.
    Editor* editor = openAt({blockOf("b1", "paint the fence")}, {6, 3}, 0);
    ASSERT_TRUE(bar(*editor).isShown());
    const QRectF word = characterInWindow(*editor, 6);
    EXPECT_NEAR(bar(*editor).panelRect().top(), word.bottom() + app::PageFormatBar::gap, 1.0);
    delete editor;
}

// Checks both limits and which one wins when they clash.
TEST_F(PageFormatBarTest, TheBarKeepsInsideTheWindowsSides)
{
    struct Case {
        const char* name;
        int width;
        // The page's left edge in the window: a pane scrolled sideways
        // puts the first characters past the window's edge.
        int pageLeft;
        kit::TextRange selection;
        // The left edge expected, from the window's left or (negative)
        // from its right.
        double left;
    };
    // Twenty characters; the last three, "xyz" from 17, reach the far right in a narrow window.
    const QString words = QStringLiteral("abcdefghijklmnop xyz");
    Editor* editor = openAt({blockOf("b1", words)}, {0, 2});
    const double w = bar(*editor).panelRect().width();
    const Case cases[] = {
        {"at the far left", 400, -8, {0, 2}, 8},
        {"at the far right", 220, 0, {int(words.size()) - 3, 3}, -(w + 8)},
        {"in a window narrower than the bar", int(w) - 20, 0, {0, 2}, -(w + 8)},
    };
    for (const Case& c : cases) {
        host.resize(c.width, 600);
        // The editor is sized by hand along with the window, and a negative left edge stands in
        // for a pane scrolled sideways.
        editor->setGeometry(c.pageLeft, 120, c.width, 200);
        drainEvents();
        // The page was opened with {0, 2} already selected. Passing through an empty selection
        // makes setting the same range a change again.
        editor->textView()->setSelectedRange({0, 0});
        editor->textView()->setSelectedRange(c.selection);
        drainEvents();
        ASSERT_TRUE(bar(*editor).isShown()) << c.name;
        // A wrapped line would bring "xyz" back to the left and the case would prove nothing. In
        // the window narrower than the bar wrapping does not matter, as the right limit decides
        // there.
        if (c.width > w) {
            ASSERT_EQ(editor->textView()->lineFragments({0, int(words.size())}).size(), 1U) << c.name << ": one line";
        }
        // A negative value counts from the right edge. In the narrowest case that is (w - 20) - (w
        // + 8) = -28: the bar sticks out on the left and keeps its 8 pixels on the right.
        const double expected = c.left >= 0 ? c.left : host.width() + c.left;
        EXPECT_NEAR(bar(*editor).panelRect().left(), expected, 1.0) << c.name;
    }
    delete editor;
}

// The selection is not set again after the window shrinks, so the bar has to move on account of
// the resizing alone.
TEST_F(PageFormatBarTest, ANarrowedWindowMovesTheShownBarInsideItsSide)
{
    const QString words = QStringLiteral("abcdefghijklmnop xyz");
    host.resize(400, 600);
    Editor* editor = openAt({blockOf("b1", words)}, {int(words.size()) - 3, 3});
    ASSERT_TRUE(bar(*editor).isShown());
    const double w = bar(*editor).panelRect().width();
    host.resize(220, 600);
    editor->setGeometry(0, 120, 220, 200);
    drainEvents();
    ASSERT_TRUE(bar(*editor).isShown()) << "the selection stays";
    // The selected word is at the line's end, so the bar is held by the right limit: the window's
    // 220 less the bar's width and the inset.
    EXPECT_NEAR(bar(*editor).panelRect().left(), 220 - w - app::PageFormatBar::sideInset, 1.0);
    delete editor;
}

TEST_F(PageFormatBarTest, ALineAboveGrowingMovesTheShownBarWithTheSelection)
{
    const QString narrow(30, u'i');
    const QString words = QStringLiteral("paint the fence");
    host.resize(220, 600);
    // The first block has 30 characters and a break, so the second starts at 31. Position 40 is
    // its offset 9, the space before "fence".
    Editor* editor = openAt({blockOf("b1", narrow), blockOf("b2", words)}, {int(narrow.size()) + 10, 5});
    ASSERT_TRUE(bar(*editor).isShown());
    const double before = bar(*editor).panelRect().top();
    // More room after the line above, as a picture arriving gives its
    // card: no character and no selection changes, the line moves down.
    kit::ParagraphStyle roomier = editor->storage().paragraphStyle(0);
    roomier.spacingAfter += 40;
    editor->storage().setParagraphStyle({0, int(narrow.size())}, roomier);
    drainEvents();
    ASSERT_EQ(editor->textView()->selectedRange(), (kit::TextRange{int(narrow.size()) + 10, 5}));
    ASSERT_TRUE(bar(*editor).isShown());
    const QRectF word = characterInWindow(*editor, int(narrow.size()) + 10);
    // The line moves by about 40 pixels; asking for more than 10 only proves that the bar moved at
    // all. The next check pins its exact place.
    EXPECT_GT(bar(*editor).panelRect().top(), before + 10);
    EXPECT_NEAR(bar(*editor).panelRect().bottom(), word.top() - app::PageFormatBar::gap, 1.0);
    delete editor;
}

// Goes through the reasons selectionTarget() has for refusing, one case each. Every case starts
// from a shown bar, so that a bar which never appeared cannot pass for a hidden one.
TEST_F(PageFormatBarTest, TheBarHidesWithoutSelectedTextInTheFocusedPage)
{
    const QString milk = addSubtask(QStringLiteral("Milk"));
    Editor* editor = openAt({blockOf("b1", "one"), PageBlock::child(Kind::subtask, milk, "s1"), PageBlock::divider("d1")},
        {0, 3});
    ASSERT_TRUE(bar(*editor).isShown());
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // "one" takes 0 to 2 and its break 3, the title "Milk" 4 to 7, the next break 8 and the
    // divider 9.
    const Case cases[] = {
        {"a subtask title alone", [&] { editor->textView()->setSelectedRange({4, 4}); }},
        {"an embed and a line break", [&] { editor->textView()->setSelectedRange({8, 2}); }},
        {"an empty selection", [&] { editor->textView()->setSelectedRange({1, 0}); }},
        {"the end line has the focus",
            [&] {
                ASSERT_TRUE(editor->showsEndView());
                // The text stays selected here; only the focus moves away, which must be enough to
                // hide the bar.
                editor->endView()->setFocus(Qt::OtherFocusReason);
            }},
        {"a word being composed",
            [&] {
                editor->textView()->setSelectedRange({3, 0});
                QInputMethodEvent composing(QStringLiteral("x"), {});
                QCoreApplication::sendEvent(editor->textView(), &composing);
                // Selects ordinary text while the composition is still open, so that the composing
                // is the only reason left to hide.
                editor->textView()->setSelectedRange({0, 2});
            }},
    };
    for (const Case& c : cases) {
        editor->textView()->setFocus(Qt::OtherFocusReason);
        editor->textView()->setSelectedRange({0, 3});
        drainEvents();
        ASSERT_TRUE(bar(*editor).isShown()) << c.name;
        c.act();
        drainEvents();
        // Called directly so that the result rests on the state the case set up, and not on
        // whether that change also calls for an update by itself.
        bar(*editor).update();
        EXPECT_FALSE(bar(*editor).isShown()) << c.name;
        EXPECT_FALSE(bar(*editor).panel()->isVisible()) << c.name;
        // An empty input method event ends a composition that is still open, so it cannot leak
        // into whatever runs next.
        QInputMethodEvent commit;
        QCoreApplication::sendEvent(editor->textView(), &commit);
    }
    delete editor;
}

// Built by hand instead of with openAt(), because the bar looks for a scroll area among the
// editor's parents. The content is 1200 high in a pane of 300, which leaves plenty to scroll.
TEST_F(PageFormatBarTest, TheBarFollowsThePaneWhileItScrollsAndStaysHiddenWhenHidden)
{
    QScrollArea pane(&host);
    pane.setGeometry(0, 0, 400, 300);
    auto* content = new QWidget;
    content->setMinimumSize(380, 1200);
    pane.setWidget(content);
    setPage({blockOf("b1", "one\ntwo\nthree\nfour")});
    auto* editor = new Editor(*model, task, content);
    app::PageEditorTesting::setWriter(*editor, writer);
    app::PageEditorTesting::setDeferredWork(*editor, work);
    editor->setGeometry(0, 200, 380, 200);
    host.show();
    pane.show();
    host.activateWindow();
    ASSERT_TRUE(runUntil([&] { return host.isActiveWindow(); }));
    editor->textView()->setFocus(Qt::OtherFocusReason);
    // "three" starts at 8, after "one", "two" and their breaks. Two lines down and 200 pixels into
    // the content, the bar has room above the line before and after scrolling.
    editor->textView()->setSelectedRange({8, 5});
    drainEvents();
    ASSERT_TRUE(bar(*editor).isShown());
    const double before = bar(*editor).panelRect().top();

    pane.verticalScrollBar()->setValue(30);
    drainEvents();
    // Scrolling down by 30 lifts the line, and the bar with it, by the same 30 pixels.
    EXPECT_NEAR(bar(*editor).panelRect().top(), before - 30, 1.0);

    editor->textView()->setSelectedRange({8, 0});
    drainEvents();
    ASSERT_FALSE(bar(*editor).isShown());
    // A hidden bar ignores the scroll bar: a second step must not bring it back.
    pane.verticalScrollBar()->setValue(60);
    drainEvents();
    EXPECT_FALSE(bar(*editor).isShown());
    delete editor;
}

TEST_F(PageFormatBarTest, ButtonsToggleMarksWithoutTakingTheKeyboard)
{
    Editor* editor = openAt({blockOf("b1", "paint the fence")}, {6, 3});
    ASSERT_TRUE(bar(*editor).isShown());
    QToolButton* bold = button(bar(*editor), QStringLiteral("Bold"));
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bar(*editor).panel()->focusPolicy(), Qt::NoFocus);
    for (QToolButton* b : bar(*editor).panel()->findChildren<QToolButton*>())
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->accessibleName().toStdString();

    // A real mouse click, because only that would move the focus if a button accepted it.
    QTest::mouseClick(bold, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(QApplication::focusWidget(), editor->textView());
    EXPECT_EQ(bar(*editor).markStates(), QStringList{QStringLiteral("bold")});
    // Position 7 lies inside the selected word, which covers 6 to 8.
    EXPECT_EQ(editor->storage().attribute(QStringLiteral("tfPageBold"), 7), QVariant(true));
    EXPECT_EQ(editor->textView()->selectedRange(), (kit::TextRange{6, 3}));

    // The automation's hooks: the code mark has no button.
    bar(*editor).pressMark(Mark::italic);
    // Read without draining events: the click flips the checkable button itself at once, and bold
    // stays on beside it.
    EXPECT_EQ(bar(*editor).markStates(), (QStringList{QStringLiteral("bold"), QStringLiteral("italic")}));
    // The signature stands for the whole text with its attributes, so an equal one afterwards
    // shows that pressing the code mark changed nothing.
    const QString signature = app::PageEditorTesting::signature(*editor, editor->storage().attributedText());
    bar(*editor).pressMark(Mark::code);
    EXPECT_EQ(app::PageEditorTesting::signature(*editor, editor->storage().attributedText()), signature);
    EXPECT_FALSE(bar(*editor).markStates().contains(QStringLiteral("code")));
    delete editor;
}

// Undo and redo change the text's attributes while the range stays the same, so the buttons cannot
// rely on a selection change to be refreshed.
TEST_F(PageFormatBarTest, UndoAndRedoOfAMarkShowInTheButtonsAtOnce)
{
    Editor* editor = openAt({blockOf("b1", "paint the fence")}, {6, 3});
    ASSERT_TRUE(bar(*editor).isShown());
    bar(*editor).pressMark(Mark::bold);
    drainEvents();
    ASSERT_EQ(bar(*editor).markStates(), QStringList{QStringLiteral("bold")});
    editor->undoManager().undo();
    drainEvents();
    // The text is checked first, so that a failure of the undo itself is told apart from buttons
    // that are out of date.
    EXPECT_FALSE(Editor::isMarkOn(Mark::bold, editor->storage().attributedText({6, 3})));
    EXPECT_TRUE(bar(*editor).markStates().isEmpty()) << "the selection stayed where it was";
    editor->undoManager().redo();
    drainEvents();
    EXPECT_EQ(bar(*editor).markStates(), QStringList{QStringLiteral("bold")});
    delete editor;
}

// Starts from a heading, so that choosing "Text" has a style to take off.
TEST_F(PageFormatBarTest, TheStyleMenuListsTheSixStylesAndTextTakesTheStyleOff)
{
    Editor* editor = openAt({blockOf("b1", "paint the fence", Style::heading)}, {6, 3});
    QToolButton* style = button(bar(*editor), QStringLiteral("Style"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->text(), QString(QChar(0x00B6)));
    // The menu is opened with popup(), which returns at once; the test can go on while the menu is
    // open.
    QTest::mouseClick(style, Qt::LeftButton);
    drainEvents();
    QMenu* menu = bar(*editor).styleMenu();
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction* item : menu->actions()) {
        titles << item->text();
        EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
    }
    EXPECT_EQ(titles, (QStringList{"Text", "Heading", "Subheading", "Bulleted List", "Numbered List", "Quote"}));
    menu->actions().front()->trigger();
    // trigger() runs the action without closing the menu as a click would, so it is closed here,
    // which also deletes it.
    menu->close();
    drainEvents();
    EXPECT_FALSE(editor->keyState(false).state.lines.front().style.has_value());
    EXPECT_EQ(editor->textView()->selectedRange(), (kit::TextRange{6, 3}));

    bar(*editor).chooseStyle(QStringLiteral("Quote"));
    EXPECT_EQ(editor->keyState(false).state.lines.front().style, Style::quote);
    // A title that matches no style is ignored, so the line remains a quote.
    bar(*editor).chooseStyle(QStringLiteral("No such style"));
    EXPECT_EQ(editor->keyState(false).state.lines.front().style, Style::quote);
    delete editor;
}

TEST_F(PageFormatBarTest, LeavingThePageHidesTheBar)
{
    Editor* editor = openAt({blockOf("b1", "paint the fence")}, {6, 3});
    ASSERT_TRUE(bar(*editor).isShown());
    // A QPointer, since the panel is to be looked at again after it has been deleted.
    QPointer<QWidget> panel = bar(*editor).panel();
    editor->leave();
    // No events are drained before this check: leave() has to hide the panel by the time it
    // returns.
    EXPECT_FALSE(panel->isVisible());
    delete editor;
    // The panel's parent window is still there, so it is the bar's destructor that has to delete
    // it.
    EXPECT_TRUE(panel.isNull()) << "the panel goes with the editor";
}

// Ctrl+B, I and U belong to the focused page view with exactly Control
// held; everything else reaches the window's own shortcuts.
TEST_F(PageFormatBarTest, TheMarkShortcutsAreThePagesOnlyWithExactlyControl)
{
    struct Case {
        const char* name;
        kit::TextRange selection;
        bool inEndView;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The attribute the key must set, or nothing if the text must stay exactly as it was.
        std::optional<QString> markedAttribute;
        // Whether the key reaches the window's own shortcut. Without a selection Ctrl+B marks
        // nothing, yet the page still takes the key, so the window hears nothing.
        bool windowHeard;
    };
    const Case cases[] = {
        {"Ctrl+B", {0, 5}, false, Qt::Key_B, Qt::ControlModifier, QStringLiteral("tfPageBold"), false},
        {"Ctrl+I", {0, 5}, false, Qt::Key_I, Qt::ControlModifier, QStringLiteral("tfPageItalic"), false},
        {"Ctrl+U", {0, 5}, false, Qt::Key_U, Qt::ControlModifier, QStringLiteral("tfPageUnderline"), false},
        {"Ctrl+B without a selection", {2, 0}, false, Qt::Key_B, Qt::ControlModifier, std::nullopt, false},
        {"Ctrl+Shift+B", {0, 5}, false, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt, true},
        {"Ctrl+Alt+B", {0, 5}, false, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier, std::nullopt, true},
        {"Ctrl+B in the end line", {0, 5}, true, Qt::Key_B, Qt::ControlModifier, std::nullopt, true},
    };
    for (const Case& c : cases) {
        int heard = 0;
        // A window shortcut on the very same keys. Qt offers a key to the focused widget first, so
        // this triggers only if that widget does not claim it.
        QAction shortcut(&host);
        shortcut.setShortcut(QKeySequence(int(c.key) | int(c.modifiers)));
        QObject::connect(&shortcut, &QAction::triggered, [&] { ++heard; });
        host.addAction(&shortcut);
        Editor* editor = openAt({blockOf("b1", "paint the fence"), PageBlock::divider("d1")}, c.selection);
        QWidget* target = editor->textView();
        if (c.inEndView) {
            ASSERT_TRUE(editor->showsEndView()) << c.name;
            editor->endView()->setFocus(Qt::OtherFocusReason);
            target = editor->endView();
        }
        const QString before = app::PageEditorTesting::signature(*editor, editor->storage().attributedText());

        // The key goes to the widget that has the focus, the page view or the end line, so the
        // same keys can be compared in both.
        QTest::keyClick(target, c.key, c.modifiers);
        drainEvents();
        EXPECT_EQ(heard > 0, c.windowHeard) << c.name;
        // Position 2 lies within the selected "paint", so its attribute shows whether the mark
        // arrived.
        if (c.markedAttribute)
            EXPECT_EQ(editor->storage().attribute(*c.markedAttribute, 2), QVariant(true)) << c.name;
        else
            EXPECT_EQ(app::PageEditorTesting::signature(*editor, editor->storage().attributedText()), before) << c.name;
        // The next case may register the same keys, so the shortcut and the editor are both gone
        // before it starts.
        host.removeAction(&shortcut);
        delete editor;
        drainEvents();
    }
}

// Review pictures: the bar over a selection with marks on.
TEST_F(PageFormatBarTest, GalleryOfTheBarOverMarkedWords)
{
    const Gallery gallery(QStringLiteral("page-format-bar"));
    for (const char* mode : {"light", "dark"}) {
        setAppearance(mode);
        // "Weekend" and its break take 0 to 7, so position 18 is offset 10 of the second block:
        // "fence", which carries both marks from 10 to 15.
        Editor* editor = openAt({blockOf("h", "Weekend", Style::heading),
                                    blockOf("p", "Paint the fence before the rain comes", std::nullopt,
                                        {PageMark(Mark::bold, 10, 15), PageMark(Mark::underline, 10, 15)})},
            {18, 5}, 40);
        fillBackdrop(host, app::themeColor(model->palette().colors.bgRaised));
        host.resize(420, 200);
        drainEvents();
        ASSERT_TRUE(bar(*editor).isShown());
        // Checked before saving, so the picture is known to show two buttons on and the italic one
        // off.
        EXPECT_EQ(bar(*editor).markStates(), (QStringList{QStringLiteral("bold"), QStringLiteral("underline")}));
        EXPECT_TRUE(gallery.save(host, QStringLiteral("bar-") + QString::fromLatin1(mode)));
        delete editor;
        drainEvents();
    }
}

} // namespace
} // namespace tf::testing
