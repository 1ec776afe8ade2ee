/*
 * Checks that two editors open on the same page, each over its own model and store, end with the
 * same text after both type at once. A page of two blocks is synced to both stores before the
 * editors open, and both live sessions must have joined before the typing starts. Moving the clock
 * then lets the saves go out, and the test waits for both texts to settle before it looks at
 * carets, undo and stored blocks.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextView.h"
#include "app/shell/DeferredWork.h"
#include "core/net/SyncCoordinator.h"
#include "core/pages/PageText.h"
#include "core/sync/PageEdits.h"
#include "core/sync/PageReads.h"
#include "core/sync/PageSession.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "testing/app/TwoPageEditorsFixture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann and Bob each with a page editor on one to-do of a list Ann shares
// with Bob, against the stand-in server; saves wait on the test's clock.
class PageCoEditing : public TwoPageEditorsFixture {
protected:
    // Reads the store of the given model, not an editor, so it shows what sync has brought to that
    // side.
    static std::optional<PageRecord> page(app::AppModel& m, const QString& id)
    {
        return PageReads::page(m.store(), id);
    }

    // Goes through the view's text cursor, so the caret ends after the inserted text.
    static void type(app::PageEditor& editor, int at, const QString& text)
    {
        editor.textView()->setSelectedRange({at, 0});
        editor.textView()->textCursor().insertText(text);
    }

    // Both editors saved and shown what the other wrote.
    bool settled(const QString& text)
    {
        // Equal texts alone are not enough: an editor could show the final text while its own
        // change still waits to be saved.
        return annsPage->storage().text() == text && bobsPage->storage().text() == text
            && !annsPage->hasUnsavedText() && !bobsPage->hasUnsavedText();
    }
};

TEST_F(PageCoEditing, TwoDevicesTypingInDifferentBlocksConvergeAndKeepTheirCarets)
{
    shareOneToDoAndSync(list, task);
    anns->engine().pages().editPage(task, PageText::edits({}, {PageBlock::textBlock("first", std::nullopt, {}, "b1"),
                                                              PageBlock::textBlock("second", std::nullopt, {}, "b2")}));
    anns->coordinator().nudge();
    // Bob's store must hold the page before his editor opens, or there would be no text to type
    // into.
    ASSERT_TRUE(syncUntil([&] {
        const auto mine = page(*anns, task);
        const auto theirs = page(*bobs, task);
        return mine && mine->revision >= 1 && theirs && theirs->revision >= 1;
    }));
    annsPage = open(*anns, annsHost, QSize(400, 200));
    bobsPage = open(*bobs, bobsHost, QSize(400, 200));
    ASSERT_TRUE(runUntil([&] {
        return app::PageEditorTesting::hasSession(*annsPage) && app::PageEditorTesting::session(*annsPage)->joined()
            && app::PageEditorTesting::hasSession(*bobsPage) && app::PageEditorTesting::session(*bobsPage)->joined();
    }));
    ASSERT_EQ(bobsPage->storage().text(), "first\nsecond");

    // "first" ends at 5 and "second" runs from 6 to 12, so each types at the end of a block. Ann's
    // caret ends at 5 + 6 = 11; Bob's at 12 + 6 = 18, then 24 once her six characters arrive
    // before it.
    type(*annsPage, 5, QStringLiteral(" words"));
    type(*bobsPage, 12, QStringLiteral(" lines"));
    clock.advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(syncUntil([&] { return settled("first words\nsecond lines"); }))
        << annsPage->storage().text().toStdString() << " / " << bobsPage->storage().text().toStdString();
    EXPECT_EQ(annsPage->textView()->selectedRange().location, 11) << "a change after the caret leaves it";
    EXPECT_EQ(bobsPage->textView()->selectedRange().location, 24) << "a change before the caret moves it along";
    EXPECT_FALSE(bobsPage->undoManager().canUndo()) << "a text put in from the store has no undo";
    const auto blocksIn = [&](app::AppModel& m) {
        return m.store().read([&](sql::Handle& h) { return PageReads::blocks(task, h); });
    };
    // The editors converge through the live session; each store through its next sync round.
    EXPECT_TRUE(syncUntil([&] { return blocksIn(*anns) == blocksIn(*bobs); }));
    EXPECT_EQ(blocksIn(*anns), blocksIn(*bobs));
}

} // namespace
} // namespace tf::testing
