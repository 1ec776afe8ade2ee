/*
 * Runs the page editor's line conversions on small pages and checks the lines, the caret and the
 * undo steps that result. A test sets the page from blocks, opens an editor on it, calls one
 * conversion and compares shape(), which gives a line as its kind, style and text, such as
 * "text/heading:Title". Block ids are compared apart from that, because shape() does not show
 * where one block ends and the next begins. The tests delete the editor themselves, and one does
 * so early to see that a link still reaches the store.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageTextKeys.h"
#include "testing/app/PageEditorFixture.h"

#include <functional>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Style = PageBlock::Style;
using Editor = app::PageEditor;
namespace keys = app::PageTextKeys;

// Gives the block a fixed id, so that a test can tell the lines that kept it from those that got a
// new one.
PageBlock written(const QString& id, const QString& words, std::optional<Style> style = std::nullopt)
{
    return PageBlock::textBlock(words, style, {}, id);
}

class PageConversions : public PageEditorFixture {
protected:
    // One id for each line, not for each block: a block of three lines shows up as the same id
    // three times.
    static std::vector<QString> blockIDs(Editor& editor)
    {
        std::vector<QString> out;
        for (const PageKeys::Line& line : editor.keyState(false).state.lines)
            out.push_back(line.block);
        return out;
    }
};

// Each conversion is one undo step; undo brings back the text, the caret
// and what the empty last line carried, and redo the converted lines.
TEST_F(PageConversions, EachConversionIsOneUndoStepAndRedoes)
{
    // `lines` and `caretAfter` describe the page after `convert`. The state before is read from
    // the open editor, so a case doesn't spell it out.
    struct Case {
        const char* name;
        std::vector<PageBlock> page;
        int caret;
        std::function<void(Editor&)> convert;
        std::vector<QString> lines;
        int caretAfter;
    };
    const auto prefixAt = [](int at) { return [at](Editor& e) { e.applyTypedPrefix(at); }; };
    const Case cases[] = {
        {"a subtask prefix on a text line with a title", {written("b1", "[x] milk")}, 4, prefixAt(4),
            {"subtask+done:milk"}, 0},
        {"a heading prefix", {written("b1", "# Title")}, 2, prefixAt(2), {"text/heading:Title"}, 0},
        {"a bullet prefix on a numbered line", {written("b1", "- one", Style::number)}, 2, prefixAt(2),
            {"text/bullet:one"}, 0},
        {"the middle line of a block", {written("b1", "one\n# two\nthree", Style::quote)}, 6, prefixAt(6),
            {"text/quote:one", "text/heading:two", "text/quote:three"}, 4},
        {"a divider on the last line", {written("b1", "a\nb", Style::bullet)}, 3,
            [](Editor& e) { e.replaceLine(1, e.paragraphs(nullptr, true), std::nullopt); },
            {"text/bullet:a", "divider:", "text/bullet:"}, 4},
        {"a divider on a line followed by another", {written("b1", "a"), written("b2", "b")}, 0,
            [](Editor& e) { e.replaceLine(0, e.paragraphs(nullptr, true), std::nullopt); },
            {"divider:", "text:", "text:b"}, 2},
        {"an embed between two text blocks", {written("b1", "a"), PageBlock::divider("d1"), written("b2", "b")}, 0,
            [](Editor& e) { e.removeBlock("d1"); }, {"text:a", "text:b"}, 2},
        {"an embed on the last line", {written("b1", "a"), PageBlock::divider("d1")}, 0,
            [](Editor& e) { e.removeBlock("d1"); }, {"text:a"}, 1},
        {"an embed in the middle of a line", {written("b1", "abcd")}, 0,
            [](Editor& e) { e.insertEmbed(app::PageAttachment::make("d9", Kind::divider, std::nullopt), 2); },
            {"text:ab", "divider:", "text:cd"}, 5},
        {"an embed on an empty line", {written("b1", "a\n\nc")}, 0,
            [](Editor& e) { e.insertEmbed(app::PageAttachment::make("d9", Kind::divider, std::nullopt), 2); },
            {"text:a", "divider:", "text:c"}, 4},
    };
    for (const Case& c : cases) {
        setPage(c.page);
        Editor* editor = open();
        // The caret is placed before the conversion so that undo has a known place to return to.
        // In the removal and insertion cases it starts at 0, away from where the conversion leaves
        // it.
        editor->textView()->setSelectedRange({c.caret, 0});
        const std::vector<QString> before = shape(*editor);
        const QString textBefore = editor->storage().text();
        // An empty last line has no characters to hold attributes, so what it carries is read and
        // compared on its own.
        const auto trailingBefore = app::PageEditorTesting::trailing(*editor);
        c.convert(*editor);
        EXPECT_EQ(shape(*editor), c.lines) << c.name;
        EXPECT_EQ(editor->textView()->selectedRange().location, c.caretAfter) << c.name;
        const std::vector<QString> after = shape(*editor);
        const QString textAfter = editor->storage().text();

        editor->undoManager().undo();
        EXPECT_EQ(editor->storage().text(), textBefore) << c.name;
        EXPECT_EQ(shape(*editor), before) << c.name;
        EXPECT_EQ(editor->textView()->selectedRange().location, c.caret) << c.name;
        EXPECT_EQ(app::PageEditorTesting::trailing(*editor), trailingBefore) << c.name;
        // After one undo nothing may be left to undo; a conversion that wrote its text in two
        // steps would fail here.
        EXPECT_FALSE(editor->undoManager().canUndo()) << c.name << ": one step";
        editor->undoManager().redo();
        EXPECT_EQ(editor->storage().text(), textAfter) << c.name;
        EXPECT_EQ(shape(*editor), after) << c.name;
        delete editor;
    }
}

// Location 6 is just after "# " on the second line. The first line keeps b1, the heading gets a
// new id, and "three" and "four" share another.
TEST_F(PageConversions, AConvertedLineLeavesItsBlockAndTheLinesAfterItMakeAnother)
{
    setPage({written("b1", "one\n# two\nthree\nfour")});
    Editor* editor = open();
    editor->applyTypedPrefix(6);
    const std::vector<QString> ids = blockIDs(*editor);
    // Asserted rather than expected, because the checks below index up to ids[3].
    ASSERT_EQ(ids.size(), 4U);
    EXPECT_EQ(ids[0], "b1");
    EXPECT_NE(ids[1], "b1");
    EXPECT_NE(ids[2], "b1");
    EXPECT_NE(ids[2], ids[1]);
    EXPECT_EQ(ids[3], ids[2]) << "the lines after stay one block";
    delete editor;
}

// Unchanged lines are not enough: a conversion that wrote the same text again would still leave an
// undo step, so canUndo() is checked too.
TEST_F(PageConversions, PrefixesThatChangeNothing)
{
    struct Case {
        const char* name;
        PageBlock block;
        int at;
    };
    // The bullet is a list line and stops only at the comparison of styles. At 4 in "a # x" the
    // text before is "a # ", which doesn't start with the prefix; at 3 in "# x" it is "# x", one
    // character more than the prefix.
    const Case cases[] = {
        {"a heading prefix on a heading", written("b1", "# x", Style::heading), 2},
        {"a prefix that repeats the style", written("b1", "- x", Style::bullet), 2},
        {"a prefix with text before it", written("b1", "a # x"), 4},
        {"not at the end of the prefix", written("b1", "# x"), 3},
    };
    for (const Case& c : cases) {
        setPage({c.block});
        Editor* editor = open();
        const std::vector<QString> before = shape(*editor);
        editor->applyTypedPrefix(c.at);
        EXPECT_EQ(shape(*editor), before) << c.name;
        EXPECT_FALSE(editor->undoManager().canUndo()) << c.name;
        delete editor;
    }
}

// In the first case both lines of b2 take the id b1. In the second the line above is a subtask,
// not text, so b2 keeps its id.
TEST_F(PageConversions, RemovingAnEmbedBetweenTwoBlocksJoinsTheSecondIntoTheFirst)
{
    // The subtask is added first, because the page's child block refers to it by this id.
    const QString milk = addSubtask(QStringLiteral("Milk"));
    struct Case {
        const char* name;
        std::vector<PageBlock> page;
        std::vector<QString> blocks;
    };
    const Case cases[] = {
        {"two text blocks", {written("b1", "a", Style::bullet), PageBlock::divider("d1"), written("b2", "b\nc")},
            {"b1", "b1", "b1"}},
        {"next to a subtask", {PageBlock::child(Kind::subtask, milk, "s1"), PageBlock::divider("d1"), written("b2", "b")},
            {"s1", "b2"}},
    };
    for (const Case& c : cases) {
        setPage(c.page);
        Editor* editor = open();
        editor->removeBlock("d1");
        EXPECT_EQ(blockIDs(*editor), c.blocks) << c.name;
        delete editor;
    }
}

// The page text is "a\n", so the empty last line starts at 2 and has no characters. The new
// subtask's kind and ref can therefore be read only from the trailing info.
TEST_F(PageConversions, ASubtaskPrefixOnTheEmptyLastLineLeavesAnEmptySubtaskLine)
{
    setPage({written("b1", "a"), written("b2", "")});
    Editor* editor = open();
    editor->startSubtask();
    EXPECT_EQ(shape(*editor), (std::vector<QString>{"text:a", "subtask:"}));
    EXPECT_EQ(editor->textView()->selectedRange().location, 2);
    const auto trailing = app::PageEditorTesting::trailing(*editor);
    ASSERT_TRUE(trailing);
    EXPECT_EQ(trailing->kind, Kind::subtask);
    ASSERT_TRUE(trailing->ref);
    const auto& drafts = app::PageEditorTesting::drafts(*editor);
    // The key has to be built with the ref in lower case, as the editor does when it stores a
    // subtask's draft.
    const auto draft = drafts.find(QStringLiteral("subtask:") + trailing->ref->toLower());
    ASSERT_NE(draft, drafts.end());
    EXPECT_EQ(draft->second, (app::PageDraft{app::PageDraft::Subtask{QString(), false}}));
    // The page ends in a subtask now: the end line shows below it, before
    // and after a refresh.
    EXPECT_TRUE(editor->showsEndView());
    editor->refresh();
    EXPECT_TRUE(editor->showsEndView());
    delete editor;
}

// An empty last line is turned into the subtask, while a line with text keeps it and the subtask
// goes below. An empty page gets a single line.
TEST_F(PageConversions, StartingASubtask)
{
    struct Case {
        const char* name;
        std::vector<PageBlock> page;
        std::vector<QString> lines;
    };
    const Case cases[] = {
        {"after an empty plain last line", {written("b1", "a"), written("b2", "")}, {"text:a", "subtask:"}},
        {"after text", {written("b1", "a")}, {"text:a", "subtask:"}},
        {"on an empty page", {}, {"subtask:"}},
    };
    for (const Case& c : cases) {
        setPage(c.page);
        Editor* editor = open();
        editor->startSubtask();
        EXPECT_EQ(shape(*editor), c.lines) << c.name;
        // The new line is empty and last, so its start is also the end of the text.
        EXPECT_EQ(editor->textView()->selectedRange().location, editor->storage().length()) << c.name;
        delete editor;
    }
}

// replaceLine starts the work that adds the link, and the editor is deleted straight after. The
// record must still arrive, so that work may not depend on the editor.
TEST_F(PageConversions, ALinkLineMadeJustBeforeTheEditorGoesStillLands)
{
    setPage({written("b1", "a"), written("b2", "")});
    Editor* editor = open();
    editor->replaceLine(1, editor->paragraphs(nullptr, true), QUrl(QStringLiteral("http://127.0.0.1:9/plan")));
    delete editor;
    // Lets the work still pending run before the store is read.
    drainEvents();
    const std::vector<LinkRecord> links = model->store().links(task);
    ASSERT_EQ(links.size(), 1U);
    EXPECT_EQ(links[0].url, QStringLiteral("http://127.0.0.1:9/plan"));
}

// The last argument of write() is the lines the caller believes the page has. If they differ from
// the real ones, the write is dropped whole and leaves no undo step.
TEST_F(PageConversions, AWriteOverLinesThatNoLongerMatchChangesNothing)
{
    setPage({written("b1", "a\nb")});
    Editor* editor = open();
    const Editor::KeyState state = editor->keyState(false);
    // One line against the page's two, so the comparison has to fail.
    PageKeys::Lines fewer{state.state.lines.front()};
    PageKeys::Lines changed = state.state.lines;
    changed[0].text = QStringLiteral("z");
    editor->write(changed, {0, 1}, fewer);
    EXPECT_EQ(editor->storage().text(), "a\nb");
    EXPECT_FALSE(editor->undoManager().canUndo());

    // The text is 3 characters long and the range would run from 2 to 11. It is refused, not cut
    // to fit.
    editor->replace({2, 9}, kit::AttributedText("x"), std::nullopt, std::nullopt);
    EXPECT_EQ(editor->storage().text(), "a\nb") << "a range outside the text";
    EXPECT_FALSE(editor->undoManager().canUndo());

    // The same write with the right lines goes through, which shows that the mismatch alone
    // stopped the first one. The position {0, 1} puts the caret at 1, after the z.
    editor->write(changed, {0, 1}, state.state.lines);
    EXPECT_EQ(editor->storage().text(), "z\nb");
    EXPECT_EQ(editor->textView()->selectedRange().location, 1);
    delete editor;
}

} // namespace
} // namespace tf::testing
