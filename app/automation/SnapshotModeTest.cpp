#include "app/automation/SnapshotMode.h"

#include "app/automation/RunRecords.h"
#include "app/automation/ScriptCommands.h"
#include "app/automation/Settle.h"
#include "app/automation/SnapshotHooks.h"
#include "app/automation/SnapshotLog.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "app/shell/DeferredWork.h"
#include "app/window/SyncStatusIcon.h"
#include "core/model/values/UUIDv7.h"
#include "core/pages/PageText.h"
#include "core/store/Store.h"
#include "core/sync/PageEdits.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "platform/async/Blocking.h"
#include "testing/app/MainWindowFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// The step loop over a window whose model is at rest, with a page editor's
// undo manager lent through the hook and the dialog answering standing in
// for steps that edit the page.
class StepLoopTest : public MainWindowFixture {
protected:
    // Members are destroyed in reverse order, so `commands` and `settle` go before the window and
    // the model they point to.
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> window;
    app::DeferredWork deferred{clock};
    std::unique_ptr<app::Settle> settle;
    std::unique_ptr<app::ScriptCommands> commands;
    kit::UndoManager pageUndo;
    // How often the settle asked for a drain, which tells how many steps were settled.
    int drains = 0;
    // Stands in for the page's content: a typed character adds one, an undone one takes it away.
    int text = 0;
    QStringList offered;
    // The grouping level seen as a step is offered: 1 inside a page step's group, 0 outside.
    QList<int> levels;
    app::SnapshotLogSink previousSink;

    void SetUp() override
    {
        zone = QString();
        automation = true;
        model = primary();
        model->syncStatusChanged(SyncStatus::idle(clock.now()));
        window = makeWindow(*model);
        app::Settle::Sources sources;
        sources.clock = &clock;
        sources.deferred = &deferred;
        sources.drain = [this]() -> QCoro::Task<void> {
            ++drains;
            co_return;
        };
        settle = std::make_unique<app::Settle>(*model, sources);
        commands = std::make_unique<app::ScriptCommands>(
            app::ScriptCommands::Context{window.get(), model.get(), settle.get(), nullptr, &clock, {}});
        app::RunRecords::clearForTest();
        // Keeps the run's lines out of the system log; the sink before it is put back in
        // TearDown().
        previousSink = app::setSnapshotLogSink([](const QString&) {});
        auto& hooks = app::SnapshotMode::hooks();
        hooks.pageUndo = [this](app::MainWindowController&) { return &pageUndo; };
        // Each "pageEdit" step types two characters as two undoable edits.
        hooks.dialogStep = [this](QString name, QString, app::MainWindowController&, QString) -> QCoro::Task<bool> {
            offered << name;
            levels << pageUndo.groupingLevel();
            if (name == QStringLiteral("pageEdit")) {
                edit(1);
                edit(1);
            }
            co_return name.startsWith(QStringLiteral("page"));
        };
    }
    void TearDown() override
    {
        // The hooks capture this fixture but live as long as the process, so they must not outlast
        // the test.
        app::SnapshotMode::hooks() = {};
        app::setSnapshotLogSink(previousSink);
    }

    void edit(int by)
    {
        text += by;
        // Undoing runs edit(-by), which registers the opposite edit in its turn; that one is what
        // a redo would play.
        pageUndo.registerUndo(nullptr, [this, by] { edit(-by); });
    }

    void runSteps(const QStringList& steps)
    {
        blockOn(app::SnapshotMode::runSteps(window.get(), *commands, *settle, steps, QStringLiteral("/tmp/x.png")));
    }
};

TEST_F(StepLoopTest, EveryPageStepIsOneUndoGroupAndPageUndoAndRedoRunOutsideOne)
{
    // The fixture's hook takes any name that begins with "page", so the "pageUndo" and "pageRedo"
    // steps change nothing here and only show their level. The text therefore stays at 2 + 2 = 4.
    runSteps({QStringLiteral("pageEdit"), QStringLiteral("pageEdit"), QStringLiteral("pageUndo"),
        QStringLiteral("pageRedo"), QStringLiteral("sleep:0")});
    EXPECT_EQ(text, 4);
    EXPECT_EQ(levels, (QList<int>{1, 1, 0, 0, 0}));
    pageUndo.undo();
    EXPECT_EQ(text, 2) << "the last step's two edits at once";
    pageUndo.undo();
    EXPECT_EQ(text, 0);
    EXPECT_FALSE(pageUndo.canUndo());
    EXPECT_EQ(pageUndo.groupingLevel(), 0);
    EXPECT_TRUE(pageUndo.groupsByEvent());
}

TEST_F(StepLoopTest, EveryPageCommandButUndoAndRedoIsOneGroupClosedWholeAfterAHalfDoneStep)
{
    // Steps other than "pageBroken" are refused and go on to the script commands; their level is
    // noted before that.
    app::SnapshotMode::hooks().dialogStep = [this](QString name, QString, app::MainWindowController&,
                                                QString) -> QCoro::Task<bool> {
        levels << pageUndo.groupingLevel();
        if (name != QStringLiteral("pageBroken")) {
            co_return false;
        }
        // Two groups of its own left open, as by a step that failed halfway.
        pageUndo.beginUndoGrouping();
        edit(1);
        pageUndo.beginUndoGrouping();
        edit(1);
        co_return true;
    };
    runSteps({QStringLiteral("pageUndo"), QStringLiteral("pageRedo"), QStringLiteral("format:bold"),
        QStringLiteral("formatStyle:Quote"), QStringLiteral("dropOnDetail:file|/x"),
        QStringLiteral("dropItemOnDetail:Milk"), QStringLiteral("unplacedSubtask:Milk"), QStringLiteral("pageBroken"),
        QStringLiteral("sleep:0"), QStringLiteral("undoMore")});
    // Undo and redo come first and see 0, as they must not run inside a group. The next six steps
    // see 1, and "sleep:0" seeing 0 shows that the three levels of the broken step were closed
    // before it was offered.
    EXPECT_EQ(levels, (QList<int>{0, 0, 1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(pageUndo.groupingLevel(), 0);
    EXPECT_TRUE(pageUndo.groupsByEvent());
    pageUndo.undo();
    EXPECT_EQ(text, 0) << "the half-done step as one";
    EXPECT_FALSE(pageUndo.canUndo());
}

TEST_F(StepLoopTest, EmptyStepsGetNoOfferAndNoSettleWhileTakenStepsStillSettle)
{
    runSteps({QString(), QStringLiteral("pageEdit"), QString(), QStringLiteral("wait:0"), QStringLiteral("Paste")});
    // The hook gets the name without its argument, so "wait:0" arrives as "wait".
    EXPECT_EQ(offered, (QStringList{QStringLiteral("pageEdit"), QStringLiteral("wait"), QStringLiteral("Paste")}));
    // Two drains per step wait, and the quiet wait of zero adds none.
    EXPECT_EQ(drains, 6);
    // Neither the hook nor the script commands know "Paste". "pageEdit" is not recorded, because
    // the hook took it.
    EXPECT_EQ(app::RunRecords::unhandledSteps(), QStringList{QStringLiteral("Paste")});
    EXPECT_TRUE(app::RunRecords::unsettledSteps().isEmpty());
}

TEST_F(StepLoopTest, TheEndOfRunWaitsAtMostASecondForSyncingToClear)
{
    using namespace std::chrono_literals;
    model->syncStatusChanged(SyncStatus::syncing());
    clock.advance(0ms);
    ASSERT_EQ(window->statusIcon()->text(), QStringLiteral("Syncing\u2026"));
    QCoro::Task<void> stuck = app::SnapshotMode::waitWhileSyncing(window.get(), clock);
    // The deadline lies 1000 ms after the start, so at 950 ms the wait still holds, and the check
    // at 1000 ms ends it although the label has not changed.
    clock.advance(950ms);
    EXPECT_FALSE(stuck.isReady());
    clock.advance(50ms);
    EXPECT_TRUE(stuck.isReady());

    // A new wait counts from its own start. It is still held at 100 ms; the status then turns
    // idle, and the check at 150 ms ends it well before the deadline.
    QCoro::Task<void> cleared = app::SnapshotMode::waitWhileSyncing(window.get(), clock);
    clock.advance(100ms);
    EXPECT_FALSE(cleared.isReady());
    model->syncStatusChanged(SyncStatus::idle(clock.now()));
    clock.advance(50ms);
    EXPECT_NE(window->statusIcon()->text(), QStringLiteral("Syncing\u2026"));
    EXPECT_TRUE(cleared.isReady()) << "at the next check after the status moved on";
}

// The same loop over a shown window whose detail pane shows a page, the
// page's undo manager lent as the program lends it; the dialog answering
// stands in for page steps that type and move through the page's hooks.
class PageStepUndo : public StepLoopTest {
protected:
    QString task;

    void SetUp() override
    {
        StepLoopTest::SetUp();
        const QString list = addList(*model, QStringLiteral("Home"));
        task = putTask(*model, list, QStringLiteral("Paint the fence"));
        const QString milk = addSubtask(QStringLiteral("Buy milk"));
        const QString eggs = addSubtask(QStringLiteral("Buy eggs"));
        using Kind = PageBlock::Kind;
        // The page reads "Buy milk", "Intro", "Buy eggs", with the text block between the two
        // subtasks, so a move of the eggs to the milk changes the order of all three lines.
        model->engine().pages().editPage(task,
            PageText::edits({}, {PageBlock::child(Kind::subtask, milk, QStringLiteral("b-milk")),
                                    PageBlock::textBlock(QStringLiteral("Intro"), std::nullopt, {}, QStringLiteral("b-intro")),
                                    PageBlock::child(Kind::subtask, eggs, QStringLiteral("b-eggs"))}));
        // As if the server had taken it all: the steps settle at once.
        const std::vector<Pending> queued = model->store().allPending();
        // The pending entries were read before this write, so dropping them does not disturb the
        // loop.
        model->store().write([&](sql::Handle& h) {
            for (const Pending& pending : queued)
                Store::dropPending(pending.type, pending.id, h);
        });
        window->showWindow();
        model->setSelection(app::Selection::list(list));
        drainEvents();
        auto& hooks = app::SnapshotMode::hooks();
        hooks.pageUndo = &app::pageUndoManager;
        hooks.dialogStep = [this](QString name, QString, app::MainWindowController&, QString) -> QCoro::Task<bool> {
            co_return pageStep(name);
        };
    }

    // Reads `task`, so SetUp() has to create the to-do before it calls this.
    QString addSubtask(const QString& title)
    {
        return model->engine()
            .subtasks()
            .addSubtask(task, title, false, Placement::bottom(), UUIDv7::generate(clock.now()))
            .id;
    }

    // Null while no page is shown, so the tests assert on it before they call pageText(), which
    // dereferences it.
    app::PageEditor* editor() const { return window->detail()->pageEditor(); }
    QString pageText() const { return editor()->storage().text(); }

    // Three characters typed, each in a turn of its own as a person types
    // them; a move.
    bool pageStep(const QString& name)
    {
        if (name == QStringLiteral("pageLineEnd")) {
            editor()->textView()->setFocus();
            editor()->placeCaretAtEnd(QStringLiteral("Intro"));
            for (const char c : {'a', 'b', 'c'}) {
                QTest::keyClick(editor()->textView(), c);
                // Draining puts the keys into separate turns. Grouping by event could not join
                // them, so a single undo that removes all three proves the step's own group.
                drainEvents();
            }
            return true;
        }
        if (name == QStringLiteral("pageMove")) {
            editor()->moveBlock(QStringLiteral("Buy eggs"), QStringLiteral("Buy milk"));
            return true;
        }
        // Not taken, so the step goes on to the script commands.
        return false;
    }
};

TEST_F(PageStepUndo, TheUndoManagerLentIsTheShownPagesAndNoneWithoutAPage)
{
    EXPECT_EQ(app::pageUndoManager(*window), nullptr) << "no to-do selected";
    model->setSelectedTaskIDs({task});
    drainEvents();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(app::pageUndoManager(*window), &editor()->undoManager());
}

TEST_F(PageStepUndo, OneUndoTakesBackAWholeScriptedPageStep)
{
    model->setSelectedTaskIDs({task});
    drainEvents();
    ASSERT_NE(editor(), nullptr);
    const QString shown = pageText();
    // Clears whatever was registered while the page was built and shown, so that canUndo() at the
    // end speaks of the two steps alone.
    editor()->undoManager().removeAllActions();

    runSteps({QStringLiteral("pageLineEnd"), QStringLiteral("pageMove")});
    ASSERT_EQ(pageText(), QStringLiteral("Buy eggs\nBuy milk\nIntroabc")) << "typed, then moved";

    kit::UndoManager& undo = editor()->undoManager();
    EXPECT_EQ(undo.groupingLevel(), 0) << "the last step's group is closed";
    EXPECT_TRUE(undo.groupsByEvent());
    undo.undo();
    EXPECT_EQ(pageText(), QStringLiteral("Buy milk\nIntroabc\nBuy eggs")) << "the move alone";
    undo.undo();
    EXPECT_EQ(pageText(), shown) << "all three characters at once";
    EXPECT_FALSE(undo.canUndo());
    // Redo brings back the step undone last, the typing; the move stays undone, so the eggs are
    // still at the end.
    undo.redo();
    EXPECT_EQ(pageText(), QStringLiteral("Buy milk\nIntroabc\nBuy eggs"));
}

} // namespace
} // namespace tf::testing
