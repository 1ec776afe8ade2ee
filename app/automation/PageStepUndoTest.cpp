/*
 * Checks that undo goes by script step: whatever a step edits on a page comes back with one undo.
 * SetUp() builds a page with a text line between two subtasks and lends the step runner the page's
 * undo manager and the fixture's own pageStep(). The tests then select the to-do, let events run,
 * send steps through SnapshotMode::runSteps() and compare the page's text after each undo. The
 * hooks and the log sink are shared by the process, so TearDown() has to put them back.
 */
#include "app/automation/SnapshotHooks.h"
#include "app/automation/SnapshotMode.h"

#include "app/automation/RunRecords.h"
#include "app/automation/ScriptCommands.h"
#include "app/automation/Settle.h"
#include "app/automation/SnapshotLog.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "app/shell/DeferredWork.h"
#include "core/model/values/UUIDv7.h"
#include "core/pages/PageText.h"
#include "core/store/Store.h"
#include "core/sync/PageEdits.h"
#include "core/sync/PageReads.h"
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

// The step loop over a shown window whose detail pane shows a page, with
// the page's undo manager lent as the program lends it; the dialog
// answering stands in for page steps that type and move through the page
// editor's hooks.
class PageStepUndo : public MainWindowFixture {
protected:
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> window;
    app::DeferredWork deferred{clock};
    std::unique_ptr<app::Settle> settle;
    std::unique_ptr<app::ScriptCommands> commands;
    app::SnapshotLogSink previousSink;
    QString task;

    void SetUp() override
    {
        zone = QString();
        automation = true;
        model = primary();
        model->syncStatusChanged(SyncStatus::idle(clock.now()));
        const QString list = addList(*model, QStringLiteral("Home"));
        task = putTask(*model, list, QStringLiteral("Paint the fence"));
        const QString milk = addSubtask(QStringLiteral("Buy milk"));
        const QString eggs = addSubtask(QStringLiteral("Buy eggs"));
        // The block order makes the page read Buy milk, Intro, Buy eggs, one to a line; the texts
        // expected below start from this.
        model->engine().pages().editPage(task,
            PageText::edits({}, {PageBlock::child(PageBlock::Kind::subtask, milk, QStringLiteral("b-milk")),
                                    PageBlock::textBlock(QStringLiteral("Intro"), std::nullopt, {}, QStringLiteral("b-intro")),
                                    PageBlock::child(PageBlock::Kind::subtask, eggs, QStringLiteral("b-eggs"))}));
        // As if the server had taken it all: the steps settle at once.
        const std::vector<Pending> queued = model->store().allPending();
        model->store().write([&](sql::Handle& h) {
            for (const Pending& pending : queued)
                Store::dropPending(pending.type, pending.id, h);
        });
        window = makeWindow(*model);
        window->showWindow();
        model->setSelection(app::Selection::list(list));
        drainEvents();

        app::Settle::Sources sources;
        sources.clock = &clock;
        sources.deferred = &deferred;
        // Returns at once instead of waiting for queued turns; the tests drain events themselves
        // where they need it.
        sources.drain = []() -> QCoro::Task<void> { co_return; };
        settle = std::make_unique<app::Settle>(*model, sources);
        // The context takes plain pointers, so the window, the model and the settle object must
        // exist by now.
        commands = std::make_unique<app::ScriptCommands>(
            app::ScriptCommands::Context{window.get(), model.get(), settle.get(), nullptr, &clock, {}});
        app::RunRecords::clearForTest();
        // Drops the log lines while the test runs and keeps the earlier sink for TearDown().
        previousSink = app::setSnapshotLogSink([](const QString&) {});
        auto& hooks = app::SnapshotMode::hooks();
        hooks.pageUndo = &app::pageUndoManager;
        // A coroutine in form only: pageStep() has finished its edits by the time this returns,
        // and its result says whether the name was one it knows.
        hooks.dialogStep = [this](QString name, QString, app::MainWindowController&, QString) -> QCoro::Task<bool> {
            co_return pageStep(name);
        };
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it must not outlive the test.
        app::SnapshotMode::hooks() = {};
        app::setSnapshotLogSink(previousSink);
        // The window was built on the model, so it goes first, and the events it leaves behind are
        // handled before the model shuts down.
        window.reset();
        drainEvents();
        blockOn(model->shutdown());
    }

    QString addSubtask(const QString& title)
    {
        return model->engine()
            .subtasks()
            .addSubtask(task, title, false, Placement::bottom(), UUIDv7::generate(clock.now()))
            .id;
    }

    // Looked up afresh on each call. The tests check it for null after selecting the to-do, before
    // they use it.
    app::PageEditor* editor() const { return window->detail()->pageEditor(); }

    // Typing three characters is three edits, each in a turn of its own;
    // a move is one more.
    bool pageStep(const QString& name)
    {
        // Focus and caret come before the keys, so that the letters land at the end of the Intro
        // line and make it Introabc.
        if (name == QStringLiteral("pageLineEnd")) {
            editor()->textView()->setFocus();
            editor()->placeCaretAtEnd(QStringLiteral("Intro"));
            // A turn of the event loop after each, as a person types.
            for (const char c : {'a', 'b', 'c'}) {
                QTest::keyClick(editor()->textView(), c);
                // Without this the three keys could share one turn, and an undo manager grouping
                // by event would join them by itself; the test would then prove nothing about the
                // step.
                drainEvents();
            }
            return true;
        }
        // Puts the eggs line before the milk line, so the order becomes eggs, milk, Intro.
        if (name == QStringLiteral("pageMove")) {
            editor()->moveBlock(QStringLiteral("Buy eggs"), QStringLiteral("Buy milk"));
            return true;
        }
        return false;
    }

    void runSteps(const QStringList& steps)
    {
        blockOn(app::SnapshotMode::runSteps(window.get(), *commands, *settle, steps, QStringLiteral("/tmp/x.png")));
    }

    QString pageText() const { return editor()->storage().text(); }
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
    // Starts from an empty history, so that canUndo() turning false below means exactly the two
    // steps were taken back.
    editor()->undoManager().removeAllActions();

    // Four edits in two steps, three typed letters and one move, which must end as two undo
    // groups.
    runSteps({QStringLiteral("pageLineEnd"), QStringLiteral("pageMove")});
    ASSERT_EQ(pageText(), QStringLiteral("Buy eggs\nBuy milk\nIntroabc")) << "typed, then moved";

    kit::UndoManager& undo = editor()->undoManager();
    EXPECT_EQ(undo.groupingLevel(), 0) << "the last step's group is closed";
    // The run must leave grouping by event switched on, for the edits that follow it.
    EXPECT_TRUE(undo.groupsByEvent());
    undo.undo();
    EXPECT_EQ(pageText(), QStringLiteral("Buy milk\nIntroabc\nBuy eggs")) << "the move alone";
    undo.undo();
    EXPECT_EQ(pageText(), shown) << "all three characters at once";
    EXPECT_FALSE(undo.canUndo());
    // Redo brings back the step undone last, the typing, again as a whole and without the move.
    undo.redo();
    EXPECT_EQ(pageText(), QStringLiteral("Buy milk\nIntroabc\nBuy eggs"));
}

} // namespace
} // namespace tf::testing
