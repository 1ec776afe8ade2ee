/*
 * Drives the page editor with key presses, input method events and a clipboard paste, then
 * compares its text, lines, blocks, caret and undo steps with what is expected. The tests share a
 * fixture class whose helpers open an editor on a given page with the caret in place and send it
 * one event at a time, letting the event loop settle after each. Expected carets and selections
 * are offsets into the storage's text, where lines are joined by newlines and an embed is a single
 * character. Many tests run a table of cases, each on a newly opened editor that is deleted before
 * the next case sets its page.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextKeys.h"
#include "app/shell/PaneHost.h"
#include "testing/app/PageEditorFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Style = PageBlock::Style;
namespace keys = app::PageTextKeys;

// An embed such as a divider shows up in the storage's text as this one character on a line of its
// own, so it counts as one in each offset below.
const QString embedChar = QString(QChar::ObjectReplacementCharacter);

// Typed text reaches the page as keys or as input method commits (how a
// scripted run types); both must act alike.
enum class Way { keys, commits };

// Goes into the failure messages, since the same checks run once for each way and would otherwise
// not tell which one failed.
const char* nameOf(Way way)
{
    return way == Way::keys ? "keys" : "commits";
}

// Stands in for the main window: counts the requests for the to-do list.
class FakeHost : public QObject, public app::PaneHost {
public:
    explicit FakeHost(app::AppModel& model) : model_(model) {}
    int taskListAsked = 0;
    kit::UndoManager& undoManager() override { return undo_; }
    app::AppModel& model() const override { return model_; }
    void shareList() override {}
    void deleteOrLeaveList(const ListRecord&) override {}
    // Moves no focus: it counts the request and answers true, as if the list had taken the focus.
    // The Escape test reads the count after each press.
    bool focusTaskList() override
    {
        ++taskListAsked;
        return true;
    }

private:
    // Held by reference, so the model must outlive this host.
    app::AppModel& model_;
    kit::UndoManager undo_;
};

// Helpers for sending input to the text view. The tests read results straight after a helper
// returns, which works because each one drains the event loop before it does.
class PageEditorKeys : public PageEditorFixture {
protected:
    // Opens an editor on the blocks with an empty selection at the caret. The page has to be set
    // before the editor opens on it, and the caller deletes the editor it gets back.
    app::PageEditor* openAt(const std::vector<PageBlock>& blocks, int caret)
    {
        setPage(blocks);
        app::PageEditor* editor = open();
        host.show();
        host.activateWindow();
        // Window activation arrives through the event loop, so this waits for it before asking for
        // the focus. It is an EXPECT because an ASSERT returns without a value and cannot stand in
        // a function that returns a pointer.
        EXPECT_TRUE(runUntil([&] { return host.isActiveWindow(); }));
        editor->textView()->setFocus(Qt::OtherFocusReason);
        editor->textView()->setSelectedRange({caret, 0});
        drainEvents();
        return editor;
    }

    // Sends the text one character per event, never as a whole. That matters for shortcuts: "- "
    // sent as two commits makes a bullet, while one commit of both characters stays plain text, as
    // the preedit test shows.
    static void enter(app::PageEditor& editor, Way way, const QString& text)
    {
        for (const QChar c : text) {
            if (way == Way::keys) {
                // The key code is 0 and only the text is filled in, so the view has to go by the
                // event's text and not by a key.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(editor.textView(), &press);
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QCoreApplication::sendEvent(editor.textView(), &commit);
            }
            // Work the editor puts off to the event loop is done before the next character, as
            // between two keystrokes of a person typing.
            drainEvents();
        }
    }

    // For keys that act by their code, such as Return, Backspace or Ctrl+Z. The click is a press
    // and a release, both delivered to the text view.
    static void press(app::PageEditor& editor, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(editor.textView(), key, modifiers);
        drainEvents();
    }

    // The start of the selection, which is the caret as long as the selection is empty.
    static int caret(app::PageEditor& editor) { return editor.textView()->selectedRange().location; }
};

// An embed shares its line with no text, so typing on either side of it has to bring in a newline
// as well as the character.
TEST_F(PageEditorKeys, TextTypedBesideAnEmbedGoesOnALineOfItsOwn)
{
    const std::vector<PageBlock> page{PageBlock::textBlock("a", std::nullopt, {}, "b1"), PageBlock::divider("d1"),
        PageBlock::textBlock("b", std::nullopt, {}, "b2")};
    struct Case {
        const char* name;
        int at;
        QString typed;
        QString text;
        std::vector<QString> lines;
        int caret;
    };
    // The page's text is a at 0, a newline at 1, the embed at 2, a newline at 3 and b at 4. In the
    // first case x typed at 3 ends up at 4, behind the embed's newline, which leaves the caret at
    // 5. In the last case the embed character among the typed ones is dropped, so a caret that
    // starts at 1 moves by two, to 3.
    const Case cases[] = {
        {"after the embed", 3, "x", "a\n" + embedChar + "\nx\nb", {"text:a", "divider", "text:x", "text:b"}, 5},
        {"before the embed", 2, "x", "a\nx\n" + embedChar + "\nb", {"text:a", "text:x", "divider", "text:b"}, 3},
        {"an embed character among typed ones", 1, "y" + embedChar + "z", "ayz\n" + embedChar + "\nb",
            {"text:ayz", "divider", "text:b"}, 3},
    };
    for (const Way way : {Way::keys, Way::commits}) {
        for (const Case& c : cases) {
            app::PageEditor* editor = openAt(page, c.at);
            enter(*editor, way, c.typed);
            EXPECT_EQ(editor->storage().text(), c.text) << c.name << " as " << nameOf(way);
            EXPECT_EQ(editor->describeLines(editor->textView()), c.lines) << c.name << " as " << nameOf(way);
            EXPECT_EQ(caret(*editor), c.caret) << c.name << " as " << nameOf(way);
            delete editor;
        }
    }
}

// Checks who owns the characters once x is typed after the embed: the newline at 3 carries the
// divider's id, and x at 4 carries an id of its own, not that of either neighbouring text block.
TEST_F(PageEditorKeys, TheLineAfterAnEmbedIsANewBlockAndItsNewlineEndsTheEmbed)
{
    for (const Way way : {Way::keys, Way::commits}) {
        app::PageEditor* editor = openAt({PageBlock::textBlock("a", std::nullopt, {}, "b1"), PageBlock::divider("d1"),
                                             PageBlock::textBlock("b", std::nullopt, {}, "b2")},
            3);
        enter(*editor, way, QStringLiteral("x"));
        EXPECT_EQ(editor->storage().attribute(keys::block, 3).value_or(QVariant()).toString(), "d1") << nameOf(way);
        const QString block = editor->storage().attribute(keys::block, 4).value_or(QVariant()).toString();
        EXPECT_FALSE(block.isEmpty()) << nameOf(way);
        EXPECT_NE(block, "b1") << nameOf(way);
        EXPECT_NE(block, "b2") << nameOf(way);
        // A single undo has to remove both x and the newline that came with it, or the page would
        // be left with an empty line.
        editor->undoManager().undo();
        EXPECT_EQ(editor->storage().text(), "a\n" + embedChar + "\nb") << nameOf(way) << ": one undo step";
        delete editor;
    }
}

TEST_F(PageEditorKeys, APasteLosesItsEmbedCharactersAndItsCarriageReturns)
{
    app::PageEditor* editor = openAt({PageBlock::textBlock("ab", std::nullopt, {}, "b1")}, 1);
    // The paste goes in between a and b. The embed character disappears and the carriage return
    // with its newline becomes one line break, so "ab" turns into "axy" and "zb".
    QGuiApplication::clipboard()->setText("x" + embedChar + "y\r\nz");
    press(*editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->storage().text(), "axy\nzb");
    EXPECT_EQ(editor->describeLines(editor->textView()), (std::vector<QString>{"text:axy", "text:zb"}));
    editor->undoManager().undo();
    EXPECT_EQ(editor->storage().text(), "ab");
    delete editor;
}

// The conversion is a step apart from the typed space. After "- " has become a bullet, the first
// undo gives back the two characters and the second removes the space, leaving the dash.
TEST_F(PageEditorKeys, AShortcutUndoesInTwoStepsAndBackspaceTakesItBack)
{
    for (const Way way : {Way::keys, Way::commits}) {
        app::PageEditor* editor = openAt({}, 0);
        enter(*editor, way, QStringLiteral("- "));
        EXPECT_EQ(shape(*editor), std::vector<QString>{"text/bullet:"}) << nameOf(way);
        press(*editor, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(shape(*editor), std::vector<QString>{"text:- "}) << nameOf(way) << ": the text as typed";
        press(*editor, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(shape(*editor), std::vector<QString>{"text:-"}) << nameOf(way) << ": the typed space gone";
        delete editor;

        editor = openAt({}, 0);
        enter(*editor, way, QStringLiteral("- "));
        // Backspace straight after the conversion does the same as the first undo: it gives back
        // the characters as typed instead of deleting one.
        press(*editor, Qt::Key_Backspace);
        EXPECT_EQ(shape(*editor), std::vector<QString>{"text:- "}) << nameOf(way) << ": backspace right after";
        delete editor;

        editor = openAt({}, 0);
        enter(*editor, way, QStringLiteral("- x"));
        // The first backspace removes the x and leaves the caret where it stood just after the
        // conversion. The second must still not bring back "- ", because typing x ended the offer.
        press(*editor, Qt::Key_Backspace);
        press(*editor, Qt::Key_Backspace);
        EXPECT_NE(shape(*editor), std::vector<QString>{"text:- "}) << nameOf(way) << ": not offered once typed on";
        delete editor;
    }
}

// Backspace inside a line's characters is the view's own, unless a
// shortcut typed just before is to be taken back or the caret stands
// after an embed's character.
TEST_F(PageEditorKeys, BackspaceInsideALineTakesAShortcutBackOrSelectsAnEmbedFirst)
{
    const std::vector<PageBlock> page{PageBlock::textBlock("a `b", std::nullopt, {}, "b1"), PageBlock::divider("d1"),
        PageBlock::textBlock("cd", std::nullopt, {}, "b2")};
    struct Case {
        const char* name;
        int caret;
        QString typed;
        int backspaces;
        std::vector<QString> lines;
        // The id of the block selected after the keys, or nothing when none may be selected.
        std::optional<QString> selected;
        // Selected before the keys, when given.
        std::optional<QString> select;
    };
    // The text of "a `b" takes 0 to 3, its newline 4, the embed 5, the next newline 6, c 7 and d
    // 8. Caret 8 is thus between c and d, and caret 6 just after the embed. There the first
    // backspace only selects the embed and the second removes it. In the last case the caret is
    // inside "cd", yet the selected embed is what goes and the text stays whole.
    const Case cases[] = {
        {"a character of a line", 8, {}, 1, {"text:a `b", "divider", "text:d"}, std::nullopt, std::nullopt},
        {"an inline mark just typed", 4, "`", 1, {"text:a `b`", "divider", "text:cd"}, std::nullopt, std::nullopt},
        {"after an embed's character", 6, {}, 1, {"text:a `b", "divider", "text:cd"}, "d1", std::nullopt},
        {"twice after an embed's character", 6, {}, 2, {"text:a `b", "text:cd"}, std::nullopt, std::nullopt},
        {"in a line while an embed is selected", 8, {}, 1, {"text:a `b", "text:cd"}, std::nullopt, "d1"},
    };
    for (const Case& c : cases) {
        app::PageEditor* editor = openAt(page, c.caret);
        enter(*editor, Way::keys, c.typed);
        if (c.select)
            app::PageEditorTesting::setSelectedBlock(*editor, c.select);
        for (int i = 0; i < c.backspaces; ++i)
            press(*editor, Qt::Key_Backspace);
        EXPECT_EQ(editor->describeLines(editor->textView()), c.lines) << c.name;
        EXPECT_EQ(editor->selectedBlock(), c.selected) << c.name;
        delete editor;
    }
}

// Each line as the key model reads it, with its block, and the caret: a
// step that puts back the wrong stretch, block or trailing line shows here.
std::vector<QString> blocksAndCaret(app::PageEditor& editor)
{
    const app::PageEditor::KeyState now = editor.keyState(false);
    std::vector<QString> out;
    for (const PageKeys::Line& line : now.state.lines) {
        // The block comes after an @, followed by the style and the marks, so the line "- x" of b4
        // reads "text:- x@b4/bullet". The undo test cuts at the @ to compare blocks apart from the
        // text, which works while no line's text holds an @.
        QString word = PageBlock::rawValue(line.kind) + QLatin1Char(':') + line.text + QLatin1Char('@') + line.block;
        if (line.style)
            word += QLatin1Char('/') + PageBlock::rawValue(*line.style);
        for (const PageMark& mark : line.marks)
            word += QStringLiteral(" mark%1-%2").arg(mark.start).arg(mark.end);
        out.push_back(word);
    }
    // The caret is the last entry, after the lines. The undo test relies on that place when it
    // compares the lines and the caret separately.
    out.push_back(QStringLiteral("caret %1").arg(editor.textView()->selectedRange().location));
    return out;
}

// A shortcut anywhere on a longer page: the first undo gives back the text
// as typed (the same blocks, the caret after the typed character), the
// second the text before it, and redo brings the conversion back.
TEST_F(PageEditorKeys, AShortcutMidPageUndoesToTheTypedTextThenTheTextBefore)
{
    const std::vector<PageBlock> page{PageBlock::textBlock("one\n-\nthree", std::nullopt, {}, "b1"),
        PageBlock::textBlock("--\nfour", std::nullopt, {}, "b2"), PageBlock::textBlock("a `b", std::nullopt, {}, "b3"),
        PageBlock::textBlock("- x\n[]", Style::bullet, {}, "b4"), PageBlock::textBlock("tail\n", std::nullopt, {}, "b5")};
    // The offsets in the cases count in this string: the dash is at 4, "--" at 12 and 13, the
    // backtick at 22, "[]" at 29 and 30, and "tail" starts at 32. The text is 37 long, so caret 37
    // stands on the empty last line.
    const QString text = "one\n-\nthree\n--\nfour\na `b\n- x\n[]\ntail\n";
    struct Case {
        const char* name;
        int caret;
        QString typed;
        // The lines right after the last typed character, which is the one that fires the
        // shortcut.
        std::vector<QString> converted;
        // Typed first elsewhere, when not empty.
        int earlierCaret = 0;
        QString earlier;
    };
    const Case cases[] = {
        {"a bullet splitting its block", 5, " ",
            {"text:one", "text/bullet:", "text:three", "text:--", "text:four", "text:a `b", "text/bullet:- x",
                "text/bullet:[]", "text:tail", "text:"}, 0, {}},
        {"a divider", 14, "-",
            {"text:one", "text:-", "text:three", "divider:", "text:four", "text:a `b", "text/bullet:- x",
                "text/bullet:[]", "text:tail", "text:"}, 0, {}},
        {"an inline mark", 24, "`",
            {"text:one", "text:-", "text:three", "text:--", "text:four", "text:a b", "text/bullet:- x",
                "text/bullet:[]", "text:tail", "text:"}, 0, {}},
        {"a subtask from a list line", 31, " ",
            {"text:one", "text:-", "text:three", "text:--", "text:four", "text:a `b", "text/bullet:- x", "subtask:",
                "text:tail", "text:"}, 0, {}},
        {"a bullet on the line before the empty last one", 32, "- ",
            {"text:one", "text:-", "text:three", "text:--", "text:four", "text:a `b", "text/bullet:- x",
                "text/bullet:[]", "text/bullet:tail", "text:"}, 0, {}},
        {"a bullet above an empty last line made a heading", 32, "- ",
            {"text:one", "text:-", "text:three", "text:--", "text:four", "text:a `b", "text/bullet:- x",
                "text/bullet:[]", "text/bullet:tail", "text/heading:"},
            37, "# "},
        {"a bullet on the empty last line", 37, "- ",
            {"text:one", "text:-", "text:three", "text:--", "text:four", "text:a `b", "text/bullet:- x",
                "text/bullet:[]", "text:tail", "text/bullet:"}, 0, {}},
    };
    for (const Case& c : cases) {
        app::PageEditor* editor = openAt(page, c.caret);
        // Stops the test if the page reads differently, since the carets would then point at other
        // characters.
        ASSERT_EQ(editor->storage().text(), text) << c.name;
        // The earlier typing is at 37, behind the caret at 32, so it does not move the place where
        // the case itself types. It gives the empty last line a style that the later undo and redo
        // have to keep.
        if (!c.earlier.isEmpty()) {
            editor->textView()->setSelectedRange({c.earlierCaret, 0});
            enter(*editor, Way::keys, c.earlier);
            editor->textView()->setSelectedRange({c.caret, 0});
        }
        // Types all but the last character, so that the state taken next is the one just before
        // the shortcut fires. For "- " that is the page with the dash already in; for a single
        // character it is the page as opened.
        enter(*editor, Way::keys, c.typed.chopped(1));
        const std::vector<QString> before = blocksAndCaret(*editor);
        const int at = editor->textView()->selectedRange().location;
        // What the page would read with the last character simply inserted, without a conversion.
        // For the first case that is a space at 5, after the lone dash.
        const QString typedText = editor->storage().text().insert(at, c.typed.back());
        enter(*editor, Way::keys, c.typed.right(1));
        EXPECT_EQ(shape(*editor), c.converted) << c.name;
        const std::vector<QString> converted = blocksAndCaret(*editor);

        editor->undoManager().undo();
        drainEvents();
        EXPECT_EQ(editor->storage().text(), typedText) << c.name << ": the text as typed";
        const std::vector<QString> typed = blocksAndCaret(*editor);
        // The loop below reads both lists by the same index, so a differing number of lines has to
        // stop the test here.
        ASSERT_EQ(typed.size(), before.size()) << c.name;
        // The last entry is left out because it holds the caret, which has moved on by one and is
        // checked by itself. The lines are compared from the @ on, as the typed character makes
        // their text differ.
        for (std::size_t i = 0; i + 1 < before.size(); ++i)
            EXPECT_EQ(typed[i].section(u'@', 1), before[i].section(u'@', 1)) << c.name << ": the blocks as typed, line " << i;
        EXPECT_EQ(typed.back(), QStringLiteral("caret %1").arg(at + 1)) << c.name << ": the caret after the typed character";

        editor->undoManager().undo();
        drainEvents();
        // Here the whole entries have to match, caret included, unlike after the first undo.
        EXPECT_EQ(blocksAndCaret(*editor), before) << c.name << ": the text before";
        // Two redos mirror the two undos: the first puts the typed character back and the second
        // converts again.
        editor->undoManager().redo();
        editor->undoManager().redo();
        drainEvents();
        EXPECT_EQ(blocksAndCaret(*editor), converted) << c.name << ": redone";
        delete editor;
    }
}

// Text still being composed is not part of the page: the storage stays empty and there is nothing
// to undo, even when the preedit reads like a shortcut.
TEST_F(PageEditorKeys, APreeditFiresNothing)
{
    app::PageEditor* editor = openAt({}, 0);
    QInputMethodEvent preedit(QStringLiteral("-"), {});
    QCoreApplication::sendEvent(editor->textView(), &preedit);
    QInputMethodEvent more(QStringLiteral("- "), {});
    QCoreApplication::sendEvent(editor->textView(), &more);
    drainEvents();
    EXPECT_EQ(editor->storage().text(), QString());
    EXPECT_FALSE(editor->undoManager().canUndo());
    // Sent as one event and not through the helper, which would split it into two commits and so
    // make a bullet.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("- "));
    QCoreApplication::sendEvent(editor->textView(), &commit);
    drainEvents();
    EXPECT_EQ(shape(*editor), std::vector<QString>{"text:- "}) << "a commit of two characters is pasted-like text";
    delete editor;
}

TEST_F(PageEditorKeys, SelectionsAreTheViewsUnlessTheyCoverAnEmbed)
{
    const std::vector<PageBlock> page{PageBlock::textBlock("abc", std::nullopt, {}, "b1"), PageBlock::divider("d1"),
        PageBlock::textBlock("de", std::nullopt, {}, "b2")};
    struct Case {
        const char* name;
        kit::TextRange selection;
        Qt::Key key;
        std::vector<QString> lines;
    };
    // The text is "abc" at 0 to 2, a newline at 3, the embed at 4, a newline at 5 and "de" at 6
    // and 7. The range from 2 with length 4 covers c, the embed and both newlines, so what is left
    // joins into "abde".
    const Case cases[] = {
        {"return over plain text", {1, 1}, Qt::Key_Return, {"text:a", "text:c", "divider", "text:de"}},
        {"backspace over plain text", {0, 2}, Qt::Key_Backspace, {"text:c", "divider", "text:de"}},
        {"backspace over an embed", {2, 4}, Qt::Key_Backspace, {"text:abde"}},
        {"delete over an embed", {2, 4}, Qt::Key_Delete, {"text:abde"}},
    };
    for (const Case& c : cases) {
        app::PageEditor* editor = openAt(page, 0);
        editor->textView()->setSelectedRange(c.selection);
        press(*editor, c.key);
        EXPECT_EQ(editor->describeLines(editor->textView()), c.lines) << c.name;
        // One undo has to bring back the whole selection, including the embed and its newlines.
        editor->undoManager().undo();
        EXPECT_EQ(editor->storage().text(), "abc\n" + embedChar + "\nde") << c.name << ": one undo step";
        delete editor;
    }
}

// Both keys split the bullet at 2 into two bullets and put the caret at 3, the start of the new
// line. Undo has to restore the caret as well as the text.
TEST_F(PageEditorKeys, ReturnAndShiftReturnSplitTheLineThroughTheModel)
{
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier),
             Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        app::PageEditor* editor = openAt({PageBlock::textBlock("one", Style::bullet, {}, "b1")}, 2);
        press(*editor, Qt::Key_Return, modifiers);
        EXPECT_EQ(editor->storage().text(), "on\ne");
        EXPECT_EQ(shape(*editor), (std::vector<QString>{"text/bullet:on", "text/bullet:e"}));
        EXPECT_EQ(caret(*editor), 3);
        press(*editor, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editor->storage().text(), "one");
        EXPECT_EQ(caret(*editor), 2);
        press(*editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(editor->storage().text(), "on\ne");
        delete editor;
    }
}

TEST_F(PageEditorKeys, MarksGoWithTheirCharactersThroughTheModel)
{
    // Offsets count UTF-16 units and the emoji takes two of them, 1 and 2. The bold range from 1
    // to 3 thus covers just the emoji, and caret 4 stands after the b.
    const QString thumbs = QString::fromUtf8("a\U0001F44Dbcd");
    app::PageEditor* editor = openAt({PageBlock::textBlock(thumbs, std::nullopt,
                                         {PageMark(PageMark::Name::bold, 1, 3), PageMark(PageMark::Name::code, 3, 4)}, "b1")},
        4);
    press(*editor, Qt::Key_Return);
    const PageKeys::Lines lines = editor->keyState(false).state.lines;
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].text, QString::fromUtf8("a\U0001F44Db"));
    EXPECT_EQ(lines[0].marks, (std::vector<PageMark>{PageMark(PageMark::Name::bold, 1, 3)}));
    EXPECT_EQ(lines[1].marks, (std::vector<PageMark>{PageMark(PageMark::Name::code, 0, 1)}));
    delete editor;
}

// Each Escape does one thing only, so the block stays selected while the video stops, and the list
// is asked for only when neither is left.
TEST_F(PageEditorKeys, EscapeStopsTheVideoThenDropsTheSelectedBlockThenGoesToTheList)
{
    FakeHost fake(*model);
    // The host has to be attached before the third Escape, whose request for the list is counted
    // on it.
    app::PaneHost::attach(&host, &fake);
    app::PageEditor* editor = openAt({PageBlock::divider("d1")}, 0);
    app::PageEditorTesting::setPlayingVideo(*editor, QStringLiteral("file:f-1"));
    app::PageEditorTesting::setSelectedBlock(*editor, QStringLiteral("d1"));

    press(*editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->playingVideo());
    EXPECT_EQ(editor->selectedBlock(), QStringLiteral("d1"));
    EXPECT_EQ(fake.taskListAsked, 0);
    press(*editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->selectedBlock());
    EXPECT_EQ(fake.taskListAsked, 0);
    press(*editor, Qt::Key_Escape);
    EXPECT_EQ(fake.taskListAsked, 1);
    delete editor;
}

TEST_F(PageEditorKeys, ArrowsMoveIntoTheEndLineOnlyFromTheEnd)
{
    struct Case {
        const char* name;
        std::vector<PageBlock> page;
        int caret;
        Qt::Key key;
        bool intoEndLine;
    };
    const std::vector<PageBlock> embedLast{PageBlock::textBlock("ab", std::nullopt, {}, "b1"), PageBlock::divider("d1")};
    const std::vector<PageBlock> textLast{PageBlock::textBlock("ab", std::nullopt, {}, "b1")};
    // With the divider last, the text is "ab", a newline at 2 and the embed at 3, so the very end
    // is 4. Right at 3 still has the embed to cross and stays in the view, while Right at 4 has
    // nowhere left to go. In the page of text alone the end is 2, and Down at 1 stays in the view
    // too.
    const Case cases[] = {
        {"down at the start of a last embed line", embedLast, 3, Qt::Key_Down, true},
        {"down on the line before it", embedLast, 1, Qt::Key_Down, false},
        {"right before the last embed", embedLast, 3, Qt::Key_Right, false},
        {"right at the very end", embedLast, 4, Qt::Key_Right, true},
        {"down inside the last text line", textLast, 1, Qt::Key_Down, false},
        {"down at the end of the last text line", textLast, 2, Qt::Key_Down, true},
    };
    for (const Case& c : cases) {
        app::PageEditor* editor = openAt(c.page, c.caret);
        // A hidden widget cannot take the keyboard focus, so the end line is shown before the key
        // is pressed.
        editor->endView()->show();
        press(*editor, c.key);
        EXPECT_EQ(editor->endView()->hasFocus(), c.intoEndLine) << c.name;
        delete editor;
    }
}

} // namespace
} // namespace tf::testing
