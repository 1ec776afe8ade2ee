/*
 * Checks how the page editor puts marks and styles on lines and takes them off again, and what
 * undo, redo and saving make of it. Apart from the first test, which calls the static helpers on
 * hand-built text, the tests open a focused editor on a few blocks, act through toggleMark or
 * applyStyle, and compare the page with short strings read back from the key model. Selections are
 * a location and a length, counted over the whole page with one character for each line break or
 * embed; the marks in the strings are a start and an excluded end, counted within their line. The
 * tests delete the editors they open.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageFormatBar.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextKeys.h"
#include "testing/app/PageEditorFixture.h"

#include <QInputMethodEvent>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Style = PageBlock::Style;
using Mark = PageMark::Name;
using Editor = app::PageEditor;
namespace keys = app::PageTextKeys;

// The first two helpers read the page through keyState, whose line texts leave out the line
// breaks. A mark sitting on a break would therefore not show in described, which is why
// lineBreaksUnmarked goes to the storage itself.
class PageEditorMarks : public PageEditorFixture {
protected:
    // Each line as the key model reads it, its marks after it
    // ("text/quote:one bold 0-3").
    static std::vector<std::string> described(Editor& editor)
    {
        std::vector<std::string> out;
        for (const PageKeys::Line& line : editor.keyState(false).state.lines) {
            // The slash and style are left out for a line without a style, so plain text reads
            // "text:one" and a divider, which has no text, reads "divider:".
            QString word = PageBlock::rawValue(line.kind);
            if (line.style)
                word += QLatin1Char('/') + PageBlock::rawValue(*line.style);
            word += QLatin1Char(':') + line.text;
            for (const PageMark& mark : line.marks)
                word += QStringLiteral(" %1 %2-%3").arg(PageMark::rawValue(mark.name)).arg(mark.start).arg(mark.end);
            out.push_back(word.toStdString());
        }
        return out;
    }

    // One id for each line, not for each block: lines of the same block repeat its id, so equal
    // neighbours in the result mean one block and different ones mean a cut between them.
    static std::vector<QString> blockIDs(Editor& editor)
    {
        std::vector<QString> out;
        for (const PageKeys::Line& line : editor.keyState(false).state.lines)
            out.push_back(line.block);
        return out;
    }

    // No mark on any line break of the page.
    static bool lineBreaksUnmarked(Editor& editor)
    {
        const QString all = editor.storage().text();
        // Tries each mark name at each break. With "one\ntwo" and the selection {1, 5}, the break
        // at offset 3 lies inside the selected range, so a toggle that marked the range as a whole
        // would be caught here.
        for (int at = 0; at < all.size(); ++at)
            if (all[at] == u'\n')
                for (Mark mark : PageMark::allNames())
                    if (editor.storage().attribute(app::PageLineText::markKey(mark), at))
                        return false;
        return true;
    }
};

TEST_F(PageEditorMarks, APieceIsTextOfTextLinesBetweenBreaksAndEmbeds)
{
    // The sample's offsets: "ab" 0-1, the break 2, "cd" 3-4, "milk" 5-8, the embed character 9,
    // "ef" 10-11 and "gh" 12-13. The last two letters carry no kind at all, so they belong to no
    // piece either.
    kit::AttributedText sample(QStringLiteral("ab\ncd"), {{keys::kind, QStringLiteral("text")}});
    sample.append(QStringLiteral("milk"), {{keys::kind, QStringLiteral("subtask")}});
    sample.append(QString(QChar::ObjectReplacementCharacter) + QStringLiteral("ef"), {{keys::kind, QStringLiteral("text")}});
    sample.append(QStringLiteral("gh"));
    EXPECT_EQ(Editor::textPieces(sample), (std::vector<kit::TextRange>{{0, 2}, {3, 2}, {10, 2}}));
    EXPECT_TRUE(Editor::textPieces(kit::AttributedText(QStringLiteral("\n\n"), {{keys::kind, QStringLiteral("text")}})).empty());

    kit::AttributedText half = sample;
    half.setAttribute(keys::bold, true, {0, 2});
    EXPECT_FALSE(Editor::isMarkOn(Mark::bold, half));
    // The range stops before "gh" at 12, so those two letters stay without the mark; having no
    // kind, they do not hold the answer back.
    half.setAttribute(keys::bold, true, {0, 12});
    EXPECT_TRUE(Editor::isMarkOn(Mark::bold, half)) << "the subtask's characters do not decide";
    // Overwrites the value on "c" alone. One character of one piece without a true value is enough
    // to turn the whole answer to off.
    half.setAttribute(keys::bold, QStringLiteral("yes"), {3, 1});
    EXPECT_FALSE(Editor::isMarkOn(Mark::bold, half)) << "only the truth value true counts";
    // Offsets 5 to 9 hold "milk" and the embed character, so the slice has no piece to toggle and
    // the result is empty rather than an unchanged text.
    EXPECT_FALSE(Editor::toggling(Mark::bold, sample.slice({5, 5})).has_value());
}

// A toggle marks every piece unless all are marked already; undo brings
// the marks and the whole selection back, redo the toggle again.
TEST_F(PageEditorMarks, ATogglePassesOverThePiecesAndUndoesInOneStep)
{
    struct Case {
        const char* name;
        std::vector<PageBlock> page;
        bool subtask;
        kit::TextRange selection;
        Mark mark;
        std::vector<std::string> after;
    };
    // In the first case bold covers 6-8 and the selection 6-9, so the unmarked "e" at 8 makes the
    // toggle add bold. In the second the selected 6-9 lies wholly within 4-10, so bold is taken
    // off there and the ends 4-6 and 9-10 remain. With the subtask between them, "one", "Milk" and
    // "three" take 3 + 1 + 4 + 1 + 5 = 14 characters, which is the selection's length.
    const Case cases[] = {
        {"a partly bold word becomes bold", {blockOf("b1", "paint the fence", std::nullopt, {PageMark(Mark::bold, 6, 8)})},
            false, {6, 3}, Mark::bold, {"text:paint the fence bold 6-9"}},
        {"a bold word loses bold", {blockOf("b1", "paint the fence", std::nullopt, {PageMark(Mark::bold, 4, 10)})}, false,
            {6, 3}, Mark::bold, {"text:paint the fence bold 4-6 bold 9-10"}},
        {"across a line break in one block", {blockOf("b1", "one\ntwo", Style::quote)}, false, {1, 5}, Mark::italic,
            {"text/quote:one italic 1-3", "text/quote:two italic 0-2"}},
        {"two lines around a subtask", {blockOf("b1", "one"), blockOf("b3", "three")}, true, {0, 14}, Mark::underline,
            {"text:one underline 0-3", "subtask:Milk", "text:three underline 0-5"}},
        {"the code mark, which has no button", {blockOf("b1", "x = 1")}, false, {0, 5}, Mark::code, {"text:x = 1 code 0-5"}},
    };
    for (const Case& c : cases) {
        std::vector<PageBlock> page = c.page;
        if (c.subtask)
            page.insert(page.begin() + 1, PageBlock::child(Kind::subtask, addSubtask(QStringLiteral("Milk")), "s1"));
        Editor* editor = openFocused(page, c.selection);
        const std::vector<std::string> before = described(*editor);

        editor->toggleMark(c.mark);
        EXPECT_EQ(described(*editor), c.after) << c.name;
        EXPECT_EQ(editor->textView()->selectedRange(), c.selection) << c.name;
        EXPECT_TRUE(lineBreaksUnmarked(*editor)) << c.name;
        EXPECT_TRUE(app::PageEditorTesting::saveArmed(*editor)) << c.name;

        editor->undoManager().undo();
        EXPECT_EQ(described(*editor), before) << c.name;
        EXPECT_EQ(editor->textView()->selectedRange(), c.selection) << c.name;
        // An empty undo stack after one undo shows two things: the toggle was a single step even
        // over several pieces, and opening the page and setting the selection recorded none.
        EXPECT_FALSE(editor->undoManager().canUndo()) << c.name << ": one step";

        editor->undoManager().redo();
        EXPECT_EQ(described(*editor), c.after) << c.name;
        EXPECT_EQ(editor->textView()->selectedRange(), c.selection) << c.name;
        delete editor;
        drainEvents();
    }
}

// The page is "one", "Milk" and the divider's single character, at 0-2, 4-7 and 9. The three
// selections are the subtask alone, the subtask with the divider, and a bare caret in the text.
// One editor serves them all, so the signature taken at the start must still hold after each.
TEST_F(PageEditorMarks, NoPieceNoSelectionOrAPreeditChangesNothing)
{
    const QString milk = addSubtask(QStringLiteral("Milk"));
    Editor* editor = openFocused({blockOf("b1", "one"), PageBlock::child(Kind::subtask, milk, "s1"), PageBlock::divider("d1")},
        {4, 4});
    const QString before = app::PageEditorTesting::signature(*editor, editor->storage().attributedText());
    for (kit::TextRange selection : {kit::TextRange{4, 4}, kit::TextRange{4, 6}, kit::TextRange{1, 0}}) {
        editor->textView()->setSelectedRange(selection);
        editor->toggleMark(Mark::bold);
        EXPECT_EQ(app::PageEditorTesting::signature(*editor, editor->storage().attributedText()), before);
        EXPECT_FALSE(editor->undoManager().canUndo());
        EXPECT_EQ(editor->textView()->selectedRange(), selection);
    }

    // A word being composed is not in the page yet: the line keeps its look.
    editor->textView()->setSelectedRange({3, 0});
    QInputMethodEvent composing(QStringLiteral("x"), {});
    // The event carries preedit text without a commit, so the "x" must be missing from the lines
    // read below. The assertion after it makes sure that applyStyle really meets a composition.
    QCoreApplication::sendEvent(editor->textView(), &composing);
    ASSERT_TRUE(editor->textView()->isComposing());
    editor->applyStyle(Style::heading);
    EXPECT_EQ(described(*editor), (std::vector<std::string>{"text:one", "subtask:Milk", "divider:"}));
    EXPECT_FALSE(editor->undoManager().canUndo());
    delete editor;
}

// Lines touched by the selection, or the one holding the caret, become
// styled blocks; the rest of a cut block keeps its style under a new id.
TEST_F(PageEditorMarks, AStyleMakesEachRunOfTouchedTextLinesOneBlock)
{
    struct Case {
        const char* name;
        std::vector<PageBlock> page;
        kit::TextRange selection;
        std::optional<Style> style;
        std::vector<std::string> after;
        // Lines sharing a block id, as groups of line indices.
        std::vector<std::vector<int>> blocks;
        // Undo steps the change takes, one for each run of text lines. The loop also reads the
        // value 2 as the sign to put the subtask between the first two blocks, so a new case with
        // two steps gets that line as well.
        int steps;
    };
    // Offsets 3 and 4 are the two sides of the break after "one": a caret at 3 still belongs to
    // the first line, one at 4 to the second. The selection {1, 8} ends at 9, just past the "t" of
    // "three", and that one letter is enough to draw the third line into the bullet block.
    const Case cases[] = {
        {"three blocks into one bullet block", {blockOf("b1", "one"), blockOf("b2", "two", Style::heading), blockOf("b3", "three")},
            {1, 8}, Style::bullet, {"text/bullet:one", "text/bullet:two", "text/bullet:three"}, {{0, 1, 2}}, 1},
        {"the middle line of a quote", {blockOf("b1", "one\ntwo\nthree", Style::quote)}, {5, 1}, Style::heading,
            {"text/quote:one", "text/heading:two", "text/quote:three"}, {{0}, {1}, {2}}, 1},
        {"a caret at the end of a line's text", {blockOf("b1", "one"), blockOf("b2", "two")}, {3, 0}, Style::subheading,
            {"text/subheading:one", "text:two"}, {{0}, {1}}, 1},
        {"a caret at the start of the next line", {blockOf("b1", "one"), blockOf("b2", "two")}, {4, 0}, Style::subheading,
            {"text:one", "text/subheading:two"}, {{0}, {1}}, 1},
        {"text takes the style off", {blockOf("b1", "one\ntwo", Style::number)}, {0, 7}, std::nullopt,
            {"text:one", "text:two"}, {{0, 1}}, 1},
        {"a selection over a subtask gives two runs", {blockOf("b1", "one"), blockOf("b3", "three")}, {0, 14}, Style::quote,
            {"text/quote:one", "subtask:Milk", "text/quote:three"}, {{0}, {1}, {2}}, 2},
    };
    const QString milk = addSubtask(QStringLiteral("Milk"));
    for (const Case& c : cases) {
        std::vector<PageBlock> page = c.page;
        if (c.steps == 2)
            page.insert(page.begin() + 1, PageBlock::child(Kind::subtask, milk, "s1"));
        Editor* editor = openFocused(page, c.selection);
        const std::vector<std::string> before = described(*editor);
        const std::vector<QString> idsBefore = blockIDs(*editor);

        editor->applyStyle(c.style);
        EXPECT_EQ(described(*editor), c.after) << c.name;
        EXPECT_EQ(editor->textView()->selectedRange(), c.selection) << c.name;
        const std::vector<QString> ids = blockIDs(*editor);
        for (const std::vector<int>& group : c.blocks)
            for (int line : group)
                EXPECT_EQ(ids[std::size_t(line)], ids[std::size_t(group.front())]) << c.name << " line " << line;
        // Compares neighbouring groups only. That the outer parts of a cut quote differ from each
        // other is checked by the test of the quote's middle.
        for (std::size_t g = 1; g < c.blocks.size(); ++g)
            EXPECT_NE(ids[std::size_t(c.blocks[g].front())], ids[std::size_t(c.blocks[g - 1].front())]) << c.name;

        for (int step = 0; step < c.steps; ++step) {
            ASSERT_TRUE(editor->undoManager().canUndo()) << c.name;
            editor->undoManager().undo();
        }
        EXPECT_FALSE(editor->undoManager().canUndo()) << c.name << ": one step per run";
        EXPECT_EQ(described(*editor), before) << c.name;
        // Comparing the strings alone would miss a block that came back with its old text and
        // style but under a new id.
        EXPECT_EQ(blockIDs(*editor), idsBefore) << c.name;
        EXPECT_EQ(editor->textView()->selectedRange(), c.selection) << c.name;
        for (int step = 0; step < c.steps; ++step)
            editor->undoManager().redo();
        EXPECT_EQ(described(*editor), c.after) << c.name;
        delete editor;
        drainEvents();
    }
}

TEST_F(PageEditorMarks, TheMiddleOfAQuoteKeepsTheFirstLinesIDAndGivesTheLastANewOne)
{
    Editor* editor = openFocused({blockOf("b1", "one\ntwo\nthree", Style::quote)}, {5, 0});
    editor->applyStyle(Style::heading);
    const std::vector<QString> ids = blockIDs(*editor);
    // Must stop the test on a mismatch, since the ids are read by index below.
    ASSERT_EQ(ids.size(), 3U);
    EXPECT_EQ(ids[0], QStringLiteral("b1"));
    EXPECT_NE(ids[2], QStringLiteral("b1"));
    EXPECT_NE(ids[1], ids[2]);
    delete editor;
}

TEST_F(PageEditorMarks, ACaretOnTheEmptyLastLineStylesOnlyThatLine)
{
    // Offset 4 is the end of the text, after the break, so the line to be styled has no character
    // of its own. The style must neither get lost there nor spill over to "one".
    Editor* editor = openFocused({blockOf("b1", "one\n")}, {4, 0});
    editor->applyStyle(Style::heading);
    EXPECT_EQ(described(*editor), (std::vector<std::string>{"text:one", "text/heading:"}));
    editor->undoManager().undo();
    EXPECT_EQ(described(*editor), (std::vector<std::string>{"text:one", "text:"}));
    delete editor;
}

TEST_F(PageEditorMarks, AStyleWithTheCaretOnASubtaskLineDoesNothing)
{
    const QString milk = addSubtask(QStringLiteral("Milk"));
    // Offset 6 lies inside "Milk", which starts at 4. A caret there touches no text line, so there
    // is no run to style and no undo step to record.
    Editor* editor = openFocused({blockOf("b1", "one"), PageBlock::child(Kind::subtask, milk, "s1")}, {6, 0});
    editor->applyStyle(Style::heading);
    EXPECT_EQ(described(*editor), (std::vector<std::string>{"text:one", "subtask:Milk"}));
    EXPECT_FALSE(editor->undoManager().canUndo());
    EXPECT_EQ(editor->textView()->selectedRange(), (kit::TextRange{6, 0}));
    delete editor;
}

TEST_F(PageEditorMarks, MarksAndStylesAreSavedAsBlocks)
{
    Editor* editor = openFocused({blockOf("b1", "paint the fence")}, {6, 3});
    editor->toggleMark(Mark::bold);
    // Styled after the mark was set, so the stored block also shows that a change of style keeps
    // the marks of its text.
    editor->applyStyle(Style::heading);
    passSaveDelay();
    // Saving finishes asynchronously, so the stored blocks are read once the editor reports
    // nothing unsaved.
    ASSERT_TRUE(runUntil([&] { return !editor->hasUnsavedText(); }));
    const std::vector<PageBlock> blocks = storedBlocks();
    ASSERT_EQ(blocks.size(), 1U);
    EXPECT_EQ(blocks[0].text, QStringLiteral("paint the fence"));
    EXPECT_EQ(blocks[0].style, Style::heading);
    EXPECT_EQ(blocks[0].allMarks(), (std::vector<PageMark>{PageMark(Mark::bold, 6, 9)}));
    delete editor;
}

} // namespace
} // namespace tf::testing
