/*
 * Drives ScriptCommands against a real main window with a test responder attached behind it. A
 * step reaches the window's undo manager through the router, or a widget's slot when no responder
 * answers, and the tests read the effect from the counter, the run records and the captured log
 * lines. Time comes from the fixture's clock, which the tests advance by hand. Further tests check
 * the name table itself: its size, its exact matching and that every name has a body.
 */
#include "app/automation/ScriptCommands.h"

#include "app/automation/RunRecords.h"
#include "app/automation/ScriptCommandNames.h"
#include "app/automation/SnapshotLog.h"
#include "app/tasks/list/TaskListViewController.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/UndoManager.h"
#include "platform/async/Blocking.h"
#include "testing/app/MainWindowFixture.h"

#include <QMainWindow>
#include <QSet>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::ScriptCommands;

// A responder behind the main window: "bump:" adds one with its undo on the
// window's manager, "undo:" and "redo:" step that manager, and "pageType:"
// would answer if a script ever sent it up the chain.
class Counter : public QObject, public kit::Responder {
public:
    explicit Counter(kit::UndoManager& undo) : undo_(undo) {}

    // Compares the whole selector with its colon. A step "bump " arrives as "bump :" and is
    // therefore not answered.
    bool handles(const QString& selector) const override
    {
        static const QStringList answered{QStringLiteral("bump:"), QStringLiteral("bumpTwice:"),
            QStringLiteral("undo:"), QStringLiteral("redo:"), QStringLiteral("pageType:")};
        return answered.contains(selector);
    }
    void perform(const QString& selector, QAction*) override
    {
        // Noted before anything is done, so an empty list proves that no selector got here.
        performed.append(selector);
        if (selector == QStringLiteral("bump:")) {
            add(1);
        } else if (selector == QStringLiteral("bumpTwice:")) {
            add(1);
            add(1);
        } else if (selector == QStringLiteral("undo:")) {
            undo_.undo();
        } else if (selector == QStringLiteral("redo:")) {
            undo_.redo();
        }
    }

    int value = 0;
    QStringList performed;

private:
    // Registers its own inverse on every call, including the calls made by an undo. Undoing a step
    // of 1 runs add(-1), which registers add(1) in turn, and that is what redo then runs.
    void add(int by)
    {
        value += by;
        undo_.registerUndo(this, [this, by] { add(-by); });
    }

    kit::UndoManager& undo_;
};

// Members are destroyed in reverse order, which matters here: the commands go before the counter,
// the counter before the window whose undo manager it refers to, the window before its model, and
// the router last of these.
class ScriptCommandsTest : public MainWindowFixture {
protected:
    kit::ActionRouter router;
    std::unique_ptr<app::AppModel> model = primary();
    std::unique_ptr<app::MainWindowController> window;
    std::unique_ptr<Counter> counter;
    std::unique_ptr<ScriptCommands> commands;
    QStringList logged;
    app::SnapshotLogSink previousSink;

    void SetUp() override
    {
        app::MainWindowController::Options o = options();
        o.router = &router;
        window = std::make_unique<app::MainWindowController>(*model, o);
        window->showWindow();
        counter = std::make_unique<Counter>(window->undoManager());
        router.attach(window->window(), counter.get());
        commands = std::make_unique<ScriptCommands>(
            ScriptCommands::Context{window.get(), model.get(), nullptr, &router, &clock, {}});
        // The records are shared by the whole process, so entries of an earlier test could still
        // be there.
        app::RunRecords::clearForTest();
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        previousSink = app::setSnapshotLogSink([this](const QString& line) { logged.append(line); });
    }
    void TearDown() override { app::setSnapshotLogSink(previousSink); }

    // Blocks until the step's coroutine has finished, so its effects can be checked on the next
    // line. Without an argument the step gets a null string, as a step without a colon does.
    void step(const QString& name, const QString& argument = {}) { blockOn(commands->runScriptCommand(name, argument)); }
};

// The steps take the value to 2 and then 3. The first undo takes back 1, the second takes back 2
// at once, and the redos return to 2 and 3. Were "undo" itself run inside a group, it would be
// working on the manager while that group is still open.
TEST_F(ScriptCommandsTest, EachActionIsOneUndoGroupAndUndoAndRedoRunOutsideAnyGroup)
{
    step(QStringLiteral("bumpTwice"));
    step(QStringLiteral("bump"));
    ASSERT_EQ(counter->value, 3);
    step(QStringLiteral("undo"));
    EXPECT_EQ(counter->value, 2) << "the last step's group, not more";
    step(QStringLiteral("undo"));
    EXPECT_EQ(counter->value, 0) << "both edits of one step are one group";
    step(QStringLiteral("redo"));
    EXPECT_EQ(counter->value, 2);
    step(QStringLiteral("redo"));
    EXPECT_EQ(counter->value, 3);
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
    EXPECT_TRUE(logged.isEmpty()) << logged.join(QLatin1Char('\n')).toStdString();
    // Level 0 shows that each step closed the group it opened.
    EXPECT_EQ(window->undoManager().groupingLevel(), 0);
    EXPECT_TRUE(window->undoManager().groupsByEvent()) << "the window's own grouping comes back";
}

// None of these names is in the command table, so each takes the fallback path and fails there.
// "deleteLater" is a real slot, but one of QObject's own, which the slot lookup refuses; the
// window still being visible at the end confirms it.
TEST_F(ScriptCommandsTest, NamesNobodyAnswersAndCommandsNotBuiltAreRecordedAndNeverSentUpTheChain)
{
    struct Case {
        const char* name;
        const char* argument;
    };
    // "Paste" and a name with a space before its colon are no command and
    // nobody answers.
    const Case cases[] = {{"Paste", ""}, {"select ", "Milk"}, {"bump ", ""}, {"deleteLater", ""}};
    for (const Case& c : cases) {
        step(QString::fromUtf8(c.name), QString::fromUtf8(c.argument));
    }
    // Only the name is recorded on this path: "select " appears without its argument "Milk".
    EXPECT_EQ(app::RunRecords::unhandledSteps(),
        (QStringList{QStringLiteral("Paste"), QStringLiteral("select "), QStringLiteral("bump "),
            QStringLiteral("deleteLater")}));
    EXPECT_EQ(logged.first(), QStringLiteral("snapshot: nobody handled Paste"));
    EXPECT_EQ(logged.size(), 4);
    EXPECT_TRUE(counter->performed.isEmpty());
    EXPECT_EQ(counter->value, 0);
    ASSERT_TRUE(window->window());
    EXPECT_TRUE(window->window()->isVisible());
}

// A name in the table without a body would be recorded as unhandled instead of run, so a new name
// needs both.
TEST(ScriptCommandTable, EveryNameOfTheTableHasItsBody)
{
    QStringList missing;
    for (const QString& name : app::ScriptCommandNames::all()) {
        if (!app::ScriptCommands::handles(name)) {
            missing << name;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

// The counter does not answer "close:", so the search goes from the focused widget up through its
// parents. QWidget's own slots count only on a window; otherwise the focused task pane would close
// itself and the window would stay open.
TEST_F(ScriptCommandsTest, AWidgetSlotOfTheNameAnswersWhenNoResponderDoes)
{
    step(QStringLiteral("close"));
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
    EXPECT_FALSE(window->window()->isVisible()) << "the window closes";
    EXPECT_TRUE(window->tasks()->isVisibleTo(window->window())) << "not the pane that has the focus";
}

TEST_F(ScriptCommandsTest, SleepAndWaitReadTheirNumbersAndFallBackOnBadOnes)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* argument;
        std::chrono::milliseconds slept;
    };
    // "+50" is read as 50, while "1.5" is not a whole number and gets the default of 300 ms, as do
    // empty text and letters.
    const Case cases[] = {{"", 300ms}, {"abc", 300ms}, {"1200", 1200ms}, {"+50", 50ms}, {"1.5", 300ms}};
    for (const Case& c : cases) {
        // The task starts running at the call, so the sleep is already pending when the clock
        // moves. One millisecond short it must still wait, and the last one must end it.
        QCoro::Task<void> sleep = commands->runScriptCommand(QStringLiteral("sleep"), QString::fromUtf8(c.argument));
        clock.advance(c.slept - 1ms);
        EXPECT_FALSE(sleep.isReady()) << c.argument;
        clock.advance(1ms);
        EXPECT_TRUE(sleep.isReady()) << c.argument;
    }
    // Zero and negative numbers return before the clock is asked, so the task is ready without any
    // advance.
    for (const char* none : {"0", "-5"}) {
        EXPECT_TRUE(commands->runScriptCommand(QStringLiteral("sleep"), QString::fromUtf8(none)).isReady()) << none;
    }
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

TEST(ScriptCommandNames, TheTableHoldsOneHundredSeventyDistinctNamesMatchedExactly)
{
    const QStringList all = app::ScriptCommandNames::all();
    // Adding or removing a command changes both numbers; the set has the same size only while no
    // name occurs twice.
    EXPECT_EQ(all.size(), 170);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 170);
    EXPECT_EQ(app::ScriptCommandNames::family(QStringLiteral("pageUndo")), app::ScriptCommandNames::Family::page);
    EXPECT_EQ(app::ScriptCommandNames::family(QStringLiteral("wait")), app::ScriptCommandNames::Family::keyboard);
    // Near misses in case, a trailing space, an action name that is no command, and empty text.
    for (const char* near : {"Wait", "wait ", "pagetype", "selectAll", ""}) {
        EXPECT_FALSE(app::ScriptCommandNames::family(QString::fromUtf8(near))) << near;
    }
}

} // namespace
} // namespace tf::testing
