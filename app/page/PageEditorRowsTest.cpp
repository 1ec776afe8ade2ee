#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "kit/text/TextRange.h"
#include "kit/text/TextStorage.h"
#include "testing/app/PageEditorFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Style = PageBlock::Style;

PageBlock lineBlock(const QString& id, const QString& words, std::optional<Style> style = std::nullopt,
    std::vector<PageMark> marks = {})
{
    return PageBlock::textBlock(words, style, marks, id);
}

class PageRows : public PageEditorFixture {
protected:
    // What a person sees of an editor: the text with its keys and marks, each
    // character's look, the lines and the empty last line's block kind.
    static void expectSameAs(app::PageEditor& refreshed, app::PageEditor& fresh, const char* name)
    {
        // Embeds are sized to the view they were made in: their kind, ref and block decide.
        EXPECT_EQ(app::PageEditorTesting::signature(refreshed, refreshed.storage().attributedText()),
            app::PageEditorTesting::signature(fresh, fresh.storage().attributedText()))
            << name;
        EXPECT_EQ(refreshed.storage().text(), fresh.storage().text()) << name;
        EXPECT_EQ(refreshed.describeLines(refreshed.textView()), fresh.describeLines(fresh.textView())) << name;
        for (int at = 0; at < fresh.storage().length(); ++at)
            ASSERT_EQ(refreshed.storage().display(at), fresh.storage().display(at)) << name << " at " << at;
        const auto& a = app::PageEditorTesting::trailing(refreshed);
        const auto& b = app::PageEditorTesting::trailing(fresh);
        ASSERT_EQ(a.has_value(), b.has_value()) << name;
        if (a) {
            EXPECT_EQ(std::make_pair(a->block, a->style), std::make_pair(b->block, b->style)) << name;
        }
    }
};

// A page shown, then changed in the store by someone else: the refreshed
// editor, which writes only the rows that differ, shows what an editor
// opened on the changed page shows, and twice in a row.
TEST_F(PageRows, ARefreshAfterAChangeShowsWhatAFreshRenderShows)
{
    const QString milk = addSubtask(QStringLiteral("Buy milk"));
    const std::vector<PageBlock> start{lineBlock("b1", "one"), lineBlock("b2", "two", Style::bullet),
        PageBlock::child(PageBlock::Kind::subtask, milk, "s1"), lineBlock("b3", "three"), lineBlock("b4", "four")};
    const auto with = [&](std::function<void(std::vector<PageBlock>&)> change) {
        std::vector<PageBlock> blocks = start;
        change(blocks);
        return blocks;
    };
    struct Case {
        const char* name;
        std::vector<PageBlock> changed;
    };
    const Case cases[] = {
        {"a middle line's words", with([](auto& b) { b[3].text = QStringLiteral("three and more"); })},
        {"a mark only", with([](auto& b) { b[3].marks = std::vector<PageMark>{PageMark(PageMark::Name::bold, 0, 3)}; })},
        {"a style only", with([](auto& b) { b[1].style = Style::heading; })},
        {"the first line", with([](auto& b) { b[0].text = QStringLiteral("zero"); })},
        {"the last line", with([](auto& b) { b[4].text = QStringLiteral("for"); })},
        {"a line added at the end", with([](auto& b) { b.push_back(lineBlock("b5", "five")); })},
        {"an empty line added at the end", with([](auto& b) { b.push_back(lineBlock("b5", "")); })},
        {"the last block ends in a line feed", with([](auto& b) { b[4].text = QStringLiteral("four\n"); })},
        {"the last line emptied", with([](auto& b) { b[4].text = QString(); })},
        {"a line added in the middle", with([](auto& b) { b.insert(b.begin() + 2, lineBlock("b9", "new")); })},
        {"a line removed", with([](auto& b) { b.erase(b.begin() + 3); })},
        {"the last line removed", with([](auto& b) { b.pop_back(); })},
        {"a block split in two lines", with([](auto& b) { b[3].text = QStringLiteral("th\nree"); })},
        {"a divider between", with([](auto& b) { b.insert(b.begin() + 1, PageBlock::divider("d1")); })},
        {"the same line, another block id", with([](auto& b) { b[3].id = QStringLiteral("b7"); })},
        {"everything", {lineBlock("x1", "other"), lineBlock("x2", "words")}},
    };
    for (const Case& c : cases) {
        setPage(start);
        app::PageEditor* refreshed = open();
        setPage(c.changed);
        refreshed->refresh();
        app::PageEditor* fresh = open();
        expectSameAs(*refreshed, *fresh, c.name);
        EXPECT_EQ(refreshed->blocksForSave().blocks, storedBlocks()) << c.name;
        setPage(start);
        refreshed->refresh();
        delete fresh;
        fresh = open();
        expectSameAs(*refreshed, *fresh, c.name);
        delete fresh;
        delete refreshed;
    }
}

// A long page changed elsewhere in two places: rows close together are
// written in one edit with the rows between, rows far apart each in its
// own, and either way the page shows what a fresh render shows, the undo
// history is gone and a selection before, between or after the changes
// keeps its words.
TEST_F(PageRows, ALongPageChangedInTwoPlacesShowsWhatAFreshRenderShows)
{
    std::vector<PageBlock> start;
    for (int i = 0; i < 300; ++i)
        start.push_back(lineBlock(QStringLiteral("b%1").arg(i), QStringLiteral("Line %1 of the page").arg(i)));
    // An embed among the rows between two changes close together.
    start[107] = PageBlock::divider("d107");
    const auto with = [&](std::function<void(std::vector<PageBlock>&)> change) {
        std::vector<PageBlock> blocks = start;
        change(blocks);
        return blocks;
    };
    struct Case {
        const char* name;
        std::vector<PageBlock> changed;
    };
    const Case cases[] = {
        {"two lines close together", with([](auto& b) {
             b[100].text = QStringLiteral("Line 100, longer now");
             b[110].text = QStringLiteral("L110");
         })},
        {"two lines far apart", with([](auto& b) {
             b[20].text = QStringLiteral("Line 20, longer now");
             b[280].text = QStringLiteral("L280");
         })},
        {"words close to a mark", with([](auto& b) {
             b[100].text = QStringLiteral("Line 100, longer now");
             b[104].marks = std::vector<PageMark>{PageMark(PageMark::Name::bold, 0, 4)};
         })},
        {"a style close to a line removed", with([](auto& b) {
             b[100].style = Style::quote;
             b.erase(b.begin() + 106);
         })},
    };
    for (const Case& c : cases) {
        for (const int caretLine : {5, 105, 295}) {
            setPage(start);
            app::PageEditor* refreshed = open();
            // A step of the page's own to undo, as a person's edit leaves.
            refreshed->undoManager().registerUndo(&refreshed->storage(), [] {});
            refreshed->undoManager().closeStep();
            const QString words = QStringLiteral("Line %1 of").arg(caretLine);
            const int caret = int(refreshed->storage().text().indexOf(words));
            refreshed->textView()->setSelectedRange({caret, 4});
            setPage(c.changed);
            refreshed->refresh();
            app::PageEditor* fresh = open();
            expectSameAs(*refreshed, *fresh, c.name);
            EXPECT_FALSE(refreshed->undoManager().canUndo()) << c.name;
            EXPECT_EQ(refreshed->textView()->selectedRange(), (kit::TextRange{int(fresh->storage().text().indexOf(words)), 4}))
                << c.name << ", the selection on line " << caretLine;
            EXPECT_EQ(refreshed->blocksForSave().blocks, storedBlocks()) << c.name;
            delete fresh;
            delete refreshed;
        }
    }
}

// The rows a subtask shows come from the children: a rename, a tick and
// a child gone change the row though no block changed.
TEST_F(PageRows, AChildsChangeRedrawsItsRow)
{
    const QString milk = addSubtask(QStringLiteral("Buy milk"));
    setPage({lineBlock("b1", "one"), PageBlock::child(PageBlock::Kind::subtask, milk, "s1"), lineBlock("b2", "two")});
    app::PageEditor* refreshed = open();
    model->engine().subtasks().renameSubtask(milk, QStringLiteral("Buy oat milk"));
    refreshed->refresh();
    app::PageEditor* fresh = open();
    expectSameAs(*refreshed, *fresh, "renamed");
    EXPECT_EQ(refreshed->storage().text(), QStringLiteral("one\nBuy oat milk\ntwo"));
    delete fresh;

    setPage({lineBlock("b1", "one"), PageBlock::child(PageBlock::Kind::subtask, milk, "s1"), lineBlock("b2", "two!")});
    refreshed->refresh();
    fresh = open();
    expectSameAs(*refreshed, *fresh, "renamed, then another line changed");
    delete fresh;
    delete refreshed;
}

// Typing in between: the rows taken last are no longer what the text
// shows, so the next refresh starts from the text itself.
TEST_F(PageRows, ARefreshAfterTypingStartsFromTheText)
{
    setPage({lineBlock("b1", "one"), lineBlock("b2", "two"), lineBlock("b3", "three")});
    app::PageEditor* refreshed = open();
    type(*refreshed, 3, QStringLiteral("!"));
    passSaveDelay();
    drainEvents();
    setPage({lineBlock("b1", "one!"), lineBlock("b2", "two"), lineBlock("b3", "three more")});
    refreshed->refresh();
    app::PageEditor* fresh = open();
    expectSameAs(*refreshed, *fresh, "typed, saved, then changed elsewhere");
    delete fresh;
    delete refreshed;
}

} // namespace
} // namespace tf::testing
