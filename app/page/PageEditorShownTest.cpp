#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextView.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "testing/app/PageEditorFixture.h"

#include <QTextCursor>

#include <functional>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Style = PageBlock::Style;

class PageShown : public PageEditorFixture {};

// Typed and taken back, so that the text is its own again but no longer
// the rows the editor took last; meanwhile the page changed elsewhere in
// its keys alone. The save finds nothing to write and refreshes: the text
// then shows the page as an editor opened on it would, and keeps its undo
// history only where nothing changed.
TEST_F(PageShown, ARefreshAfterTypingTakenBackShowsKeysChangedElsewhere)
{
    const std::vector<PageBlock> start{PageBlock::textBlock("one\ntwo", std::nullopt, {}, "b1"),
        PageBlock::divider("d1"), PageBlock::textBlock("three", Style::bullet, {}, "b2")};
    const auto with = [&](std::function<void(std::vector<PageBlock>&)> change) {
        std::vector<PageBlock> blocks = start;
        change(blocks);
        return blocks;
    };
    struct Case {
        const char* name;
        std::vector<PageBlock> changed;
        bool keepsHistory;
    };
    const Case cases[] = {
        {"nothing", start, true},
        {"a mark", with([](auto& b) { b[0].marks = std::vector<PageMark>{PageMark(PageMark::Name::bold, 4, 7)}; }), false},
        {"a style", with([](auto& b) { b[2].style = Style::heading; }), false},
        {"a block id", with([](auto& b) { b[0].id = QStringLiteral("b9"); }), false},
        {"a divider's block id", with([](auto& b) { b[1].id = QStringLiteral("d9"); }), false},
        {"the last line's words", with([](auto& b) { b[2].text = QStringLiteral("there"); }), false},
    };
    for (const Case& c : cases) {
        setPage(start);
        app::PageEditor* editor = open();
        type(*editor, 2, QStringLiteral("x"));
        QTextCursor cursor = editor->textView()->textCursor();
        cursor.deletePreviousChar();
        drainEvents();
        setPage(c.changed);
        passSaveDelay();
        drainEvents();
        app::PageEditor* fresh = open();
        EXPECT_EQ(app::PageEditorTesting::signature(*editor, editor->storage().attributedText()),
            app::PageEditorTesting::signature(*fresh, fresh->storage().attributedText()))
            << c.name;
        EXPECT_EQ(editor->describeLines(editor->textView()), fresh->describeLines(fresh->textView())) << c.name;
        EXPECT_EQ(editor->undoManager().canUndo(), c.keepsHistory) << c.name;
        delete fresh;
        delete editor;
    }
}

} // namespace
} // namespace tf::testing
