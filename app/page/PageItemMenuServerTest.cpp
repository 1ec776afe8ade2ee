#include "app/page/PageEditor.h"

#include "core/model/values/UUIDv7.h"
#include "core/pages/PageText.h"
#include "core/sync/PageEdits.h"
#include "core/sync/PageReads.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/SyncEngine.h"
#include "kit/text/TextStorage.h"
#include "testing/app/MenuReading.h"
#include "testing/app/TwoPageEditorsFixture.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;

// Ann works on her page's items through their menu while Bob, on a second
// device, keeps typing on the same page; the stand-in server carries both.
class PageItemMenuOnServer : public TwoPageEditorsFixture {
protected:
    QStringList taskTitles(app::AppModel& m) const
    {
        QStringList titles;
        for (const TaskRecord& t : m.store().tasks(list))
            titles.append(t.title);
        return titles;
    }

    // Returns void because ASSERT_NE needs that. A failed assertion leaves this helper but not the
    // calling test.
    static void choose(app::PageEditor& editor, const std::optional<QString>& block, const QString& key, Kind kind,
        const QString& title)
    {
        const std::unique_ptr<QMenu> menu = editor.itemMenu(block, key, kind);
        QAction* item = itemTitled(*menu, title);
        ASSERT_NE(item, nullptr) << title.toStdString();
        item->trigger();
        drainEvents();
    }

    // Equal blocks in the stores are not enough, since typed text may still wait in an editor.
    // Both editors must have saved, and their shown text must match too.
    bool bothShowTheSamePage()
    {
        return syncUntil([&] {
            return blocksIn(*bobs) == blocksIn(*anns) && !annsPage->hasUnsavedText() && !bobsPage->hasUnsavedText()
                && annsPage->storage().text() == bobsPage->storage().text();
        });
    }
};

TEST_F(PageItemMenuOnServer, RenamesPromotionsPlacementsAndDeletionsReachTheSecondDevice)
{
    shareOneToDoAndSync(list, task);
    const QString milk = UUIDv7::generate(clock.now());
    anns->engine().subtasks().addSubtask(task, QStringLiteral("Milk"), false, Placement::bottom(), milk);
    const QString eggs = UUIDv7::generate(clock.now().addMSecs(1));
    anns->engine().subtasks().addSubtask(task, QStringLiteral("Eggs"), false, Placement::bottom(), eggs);
    const QString bread = UUIDv7::generate(clock.now().addMSecs(2));
    anns->engine().subtasks().addSubtask(task, QStringLiteral("Bread"), false, Placement::bottom(), bread);
    // The edits lead from an empty page to two blocks. Eggs and Bread get no block, so they start
    // as leftovers.
    anns->engine().pages().editPage(task, PageText::edits({}, {PageBlock::textBlock(QStringLiteral("Plan"), {}, {}, QStringLiteral("t1")),
        PageBlock::child(Kind::subtask, milk, QStringLiteral("s1"))}));
    // Bob's editor opens after his store has the three subtasks and both blocks, so he types on
    // the shared page and not on an empty one.
    ASSERT_TRUE(syncUntil([&] { return subtaskTitles(*bobs).size() == 3 && blocksIn(*bobs).size() == 2; }));
    annsPage = open(*anns, annsHost, QSize(400, 300));
    bobsPage = open(*bobs, bobsHost, QSize(400, 300));
    const QString milkKey = QStringLiteral("subtask:") + milk.toLower();

    // Renamed on the page while Bob types in the first line.
    bobsPage->textView()->setSelectedRange({4, 0});
    // Typed at offset 4, the end of "Plan", which gives "Plan today".
    keys(*bobsPage, QStringLiteral(" today"));
    // The answer is queued first, because the prompt is asked while the entry's action runs.
    prompter.answerText(QStringLiteral("OK"), QStringLiteral("Oat milk"));
    choose(*annsPage, QStringLiteral("s1"), milkKey, Kind::subtask, QStringLiteral("Rename\u2026"));
    save();
    ASSERT_TRUE(syncUntil([&] { return subtaskTitles(*bobs).front() == QStringLiteral("Oat milk"); }));
    ASSERT_TRUE(bothShowTheSamePage()) << annsPage->storage().text().toStdString() << " / "
                                       << bobsPage->storage().text().toStdString();
    EXPECT_EQ(bobsPage->describeLines(bobsPage->textView()),
        (std::vector<QString>{"text:Plan today", "subtask:[ ] Oat milk"}));

    // A leftover placed on the page, another made a to-do, a third deleted.
    choose(*annsPage, std::nullopt, QStringLiteral("subtask:") + eggs.toLower(), Kind::subtask,
        QStringLiteral("Place on the Page"));
    choose(*annsPage, std::nullopt, QStringLiteral("subtask:") + bread.toLower(), Kind::subtask,
        QStringLiteral("Make a To-do"));
    save();
    ASSERT_TRUE(syncUntil([&] {
        // The leftovers follow the subtasks' change a turn after the store has it.
        return taskTitles(*bobs).contains(QStringLiteral("Bread"))
            && subtaskTitles(*bobs) == std::vector<QString>{"Oat milk", "Eggs"}
            && bobsPage->describeLines(bobsPage->leftoversView()).empty();
    })) << taskTitles(*bobs).join(u',').toStdString();
    ASSERT_TRUE(bothShowTheSamePage());
    EXPECT_EQ(bobsPage->describeLines(bobsPage->textView()),
        (std::vector<QString>{"text:Plan today", "subtask:[ ] Oat milk", "subtask:[ ] Eggs"}));
    EXPECT_TRUE(bobsPage->describeLines(bobsPage->leftoversView()).empty());

    // The key from the start still fits after the rename, as it holds the id and not the title.
    choose(*annsPage, QStringLiteral("s1"), milkKey, Kind::subtask, QStringLiteral("Delete"));
    save();
    ASSERT_TRUE(syncUntil([&] { return subtaskTitles(*bobs) == std::vector<QString>{"Eggs"}; }));
    ASSERT_TRUE(bothShowTheSamePage());
    EXPECT_EQ(bobsPage->describeLines(bobsPage->textView()),
        (std::vector<QString>{"text:Plan today", "subtask:[ ] Eggs"}));
    // The one queued answer went to the rename, and no other step used or left one.
    EXPECT_TRUE(prompter.pending() == 0);
}

} // namespace
} // namespace tf::testing
