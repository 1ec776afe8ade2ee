/*
 * Runs one long scenario with two live editors on the same to-do: Ann types a page with keyboard
 * shortcuts, removes a subtask and undoes it, then both people edit at once. After each step it
 * waits until Bob's store or editor has caught up with Ann's. The steps build on one another, so a
 * block count or text offset further down depends on what was typed above.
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

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;

// Ann writes a page with the keys while Bob, on a second device, has the
// same to-do open; the stand-in server carries both.
class PageWrittenWithKeys : public TwoPageEditorsFixture {};

TEST_F(PageWrittenWithKeys, APageWrittenWithShortcutsReachesTheSecondDeviceAsWritten)
{
    shareOneToDoAndSync(list, task);
    annsPage = open(*anns, annsHost, QSize(400, 300));
    bobsPage = open(*bobs, bobsHost, QSize(400, 300));
    annsPage->textView()->show();
    annsPage->textView()->setSelectedRange({0, 0});

    // The typed marks turn into blocks: "# " makes the heading, "[ ] " a subtask that the next
    // line continues, the empty line ends the subtasks and "---" becomes the divider. The kinds
    // expected below spell out the result.
    keys(*annsPage, QStringLiteral("# Plan\n[ ] Milk\nBread\n\n---"));
    const std::vector<app::PageEditor::Paragraph> lines = annsPage->paragraphs(nullptr, true);
    // The last paragraph becomes a link block, and the words typed next land in a text block after
    // it.
    annsPage->replaceLine(lines.size() - 1, lines, QUrl(QStringLiteral("http://127.0.0.1:9/recipe")));
    keys(*annsPage, QStringLiteral("the end"));
    save();

    // Equal blocks alone are not enough: Ann's editor must also have nothing left to save before
    // the test goes on.
    ASSERT_TRUE(syncUntil([&] {
        return subtaskTitles(*bobs) == std::vector<QString>{"Milk", "Bread"} && blocksIn(*bobs) == blocksIn(*anns)
            && !annsPage->hasUnsavedText();
    })) << annsPage->storage().text().toStdString();
    std::vector<Kind> kinds;
    for (const PageBlock& block : blocksIn(*bobs))
        kinds.push_back(block.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::text, Kind::subtask, Kind::subtask, Kind::divider, Kind::link,
                         Kind::text}));
    EXPECT_EQ(bobs->store().links(task).size(), 1U);

    // Bob's editor shows the same lines.
    ASSERT_TRUE(runUntil([&] { return bobsPage->describeLines(bobsPage->textView()) == annsPage->describeLines(annsPage->textView()); }));

    // A removed subtask line deletes the subtask; its undo makes it again.
    QString milkBlock;
    // Block IDs are made while typing, so the Milk line's ID has to be looked up by its words.
    for (const PageKeys::Line& line : annsPage->keyState(false).state.lines)
        if (line.kind == Kind::subtask && line.text == QStringLiteral("Milk"))
            milkBlock = line.block;
    annsPage->removeBlock(milkBlock);
    save();
    ASSERT_TRUE(syncUntil([&] { return subtaskTitles(*bobs) == std::vector<QString>{"Bread"}; }));
    annsPage->undoManager().undo();
    save();
    ASSERT_TRUE(syncUntil([&] {
        return subtaskTitles(*bobs) == std::vector<QString>{"Milk", "Bread"} && blocksIn(*bobs) == blocksIn(*anns)
            && !annsPage->hasUnsavedText();
    }));
    // Six as before the removal: heading, two subtasks, divider, link and closing text.
    EXPECT_EQ(blocksIn(*bobs).size(), 6U) << "the subtask line is back on the page";

    // Bob types in the heading while Ann writes on at the end.
    ASSERT_TRUE(runUntil([&] { return bobsPage->storage().text() == annsPage->storage().text(); }));
    // Offset 4 is just behind "Plan", which holds in Bob's editor because both texts were equal a
    // line earlier.
    bobsPage->textView()->setSelectedRange({4, 0});
    keys(*bobsPage, QStringLiteral(" today"));
    annsPage->textView()->setSelectedRange({annsPage->storage().length(), 0});
    keys(*annsPage, QStringLiteral(" now"));
    save();
    ASSERT_TRUE(syncUntil([&] {
        const QString ann = annsPage->storage().text();
        return ann == bobsPage->storage().text() && ann.startsWith(QStringLiteral("Plan today\n"))
            && ann.endsWith(QStringLiteral("the end now")) && blocksIn(*bobs) == blocksIn(*anns)
            && !annsPage->hasUnsavedText() && !bobsPage->hasUnsavedText();
    })) << annsPage->storage().text().toStdString() << " / " << bobsPage->storage().text().toStdString();
}

} // namespace
} // namespace tf::testing
