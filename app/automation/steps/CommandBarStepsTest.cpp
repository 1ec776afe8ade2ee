/*
 * Runs the command bar steps by name through the fixture's step() and reads the outcome from the
 * panel and the model: whether the bar is open, which row is chosen and what is selected. The
 * fixture starts on Groceries and SetUp() adds a second list, so running a result shows up as a
 * changed selection. Tests that depend on search rows go through searched(), which waits for the
 * hits before anything is checked.
 */
#include "app/automation/steps/CommandBarSteps.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "core/store/Store.h"
#include "platform/async/WorkPool.h"
#include "testing/app/ScriptStepsFixture.h"

#include <QLineEdit>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class CommandBarSteps : public ScriptStepsFixture {
protected:
    QString pantry;

    void SetUp() override
    {
        ScriptStepsFixture::SetUp();
        // Keeps the new list's id, not its title: result ids and selections are compared by it.
        pantry = addList(*model, QStringLiteral("Pantry"));
        drainEvents();
    }
    void TearDown() override
    {
        // The panel is reached through a static function, so a bar left open by a failed test
        // could still be there for the next one. It is closed before the fixture takes its own
        // objects down.
        if (app::CommandBarPanel* open = bar()) {
            open->close();
        }
        drainEvents();
        ScriptStepsFixture::TearDown();
    }

    // A step that searches, once its hits are in: they are read apart, and
    // a busy machine may answer after the step's own events.
    void searched(const QString& name, const QString& argument)
    {
        step(name, argument);
        // Waiting for the pool finishes the reading, and draining the events delivers its answer.
        // The answer may start more work, hence several rounds.
        for (int i = 0; i < 3; ++i) {
            workPool().waitForDone();
            drainEvents();
        }
    }

    static app::CommandBarPanel* bar()
    {
        app::CommandBarPanel* open = app::CommandBarPanel::current();
        return open && open->isOpen() ? open : nullptr;
    }
    static QString chosenID()
    {
        app::CommandBarPanel* open = bar();
        // The index is checked against the row count first, so an empty result list gives an empty
        // id instead of a read past the end.
        return open && open->chosen() < int(open->shown().size())
            ? open->shown()[std::size_t(open->chosen())].id()
            : QString();
    }
};

TEST_F(CommandBarSteps, SearchingRunsTheFirstResultAResultByIdOrByItsRowTextAndAnOpenBarCloses)
{
    searched(QStringLiteral("openCommand"), QStringLiteral("Pantry"));
    ASSERT_TRUE(bar());
    EXPECT_EQ(bar()->field()->text(), QStringLiteral("Pantry"));
    EXPECT_EQ(chosenID(), QStringLiteral("list:") + pantry) << "searched, the first row chosen";
    // Toggled closed: nothing searched and nothing run.
    step(QStringLiteral("command"), QStringLiteral("Groceries"));
    // The same step name opens or closes depending on the bar's state. Here the bar was open, so
    // the selection stays on Groceries although that text was given.
    EXPECT_EQ(bar(), nullptr);
    EXPECT_EQ(model->selection(), app::Selection::list(groceries));

    // From a closed bar the step opens, searches and runs row 0; running it closes the bar again.
    searched(QStringLiteral("command"), QStringLiteral("Pantry"));
    EXPECT_EQ(bar(), nullptr);
    EXPECT_EQ(model->selection(), app::Selection::list(pantry));

    searched(QStringLiteral("openCommand"), QStringLiteral("today"));
    step(QStringLiteral("commandRun"), QStringLiteral("command:no-such"));
    ASSERT_TRUE(bar()) << "no such result: nothing runs";
    step(QStringLiteral("commandRun"), QStringLiteral("command:go:today"));
    EXPECT_EQ(bar(), nullptr);
    EXPECT_EQ(model->selection(), app::Selection::smart(SmartList::Today));

    searched(QStringLiteral("openCommand"), QStringLiteral("Groc"));
    ASSERT_TRUE(bar());
    const std::optional<int> list = app::CommandBarSteps::resultIndex(QStringLiteral("list:") + groceries, *bar());
    ASSERT_TRUE(list);
    // The label is read from the row found by id, so the two lookups have to agree on the same
    // index.
    const QString label = bar()->parts(bar()->shown()[std::size_t(*list)]).text;
    EXPECT_EQ(app::CommandBarSteps::resultIndexWithText(label, *bar()), list);
    // One trailing space is enough to miss the row, so the bar has to stay open.
    step(QStringLiteral("openCommandLabel"), label + QStringLiteral(" "));
    ASSERT_TRUE(bar()) << "the text exactly";
    step(QStringLiteral("openCommandLabel"), label);
    EXPECT_EQ(bar(), nullptr);
    EXPECT_EQ(model->selection(), app::Selection::list(groceries));
    // A step that finds no matching row still counts as handled, so none of the misses above is
    // recorded.
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

// The hits are read apart: a search whose first result is a to-do runs that
// to-do once they are in, never the row first in their absence.
TEST_F(CommandBarSteps, ACommandWhoseFirstResultIsAToDoRunsItOnceTheHitsAreRead)
{
    const QString bread = putTask(*model, pantry, QStringLiteral("Zucchini bread"));
    // The bar can also offer an "add:" row for the typed text. Had such a row run before the hits
    // came in, the count would be one higher.
    const std::size_t before = model->store().fetchAll<TaskRecord>().size();
    searched(QStringLiteral("command"), QStringLiteral("zucchini"));
    EXPECT_EQ(bar(), nullptr);
    EXPECT_EQ(model->selection(), app::Selection::list(pantry));
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{bread});
    EXPECT_EQ(model->store().fetchAll<TaskRecord>().size(), before) << "nothing added";
}

TEST_F(CommandBarSteps, TheFieldsKeysMoveDeleteAddToAListAndClose)
{
    searched(QStringLiteral("openCommand"), QStringLiteral("Pantry"));
    ASSERT_TRUE(bar());
    // Moving down from row 0 to row 1 needs at least two rows.
    ASSERT_GT(bar()->shown().size(), 1u);
    step(QStringLiteral("commandKey"), QStringLiteral("down"));
    EXPECT_EQ(bar()->chosen(), 1);
    step(QStringLiteral("commandKey"), QStringLiteral("up"));
    EXPECT_EQ(bar()->chosen(), 1) << "no key of a script";
    step(QStringLiteral("commandKey"), QStringLiteral("backspace"));
    EXPECT_EQ(bar()->field()->text(), QStringLiteral("Pantr"));
    // The choice stood at 1 after "down"; the shorter text starts a new search, which puts it back
    // to 0.
    EXPECT_EQ(bar()->chosen(), 0) << "searched again";
    step(QStringLiteral("commandKey"), QStringLiteral("esc"));
    EXPECT_EQ(bar(), nullptr);

    searched(QStringLiteral("openCommand"), QStringLiteral("Call Bo"));
    ASSERT_TRUE(bar());
    // The second condition stops at the last row, so the loop ends even when no "add:" row exists,
    // and the assertion below reports it.
    while (!chosenID().startsWith(QStringLiteral("add:")) && bar()->chosen() + 1 < int(bar()->shown().size())) {
        step(QStringLiteral("commandKey"), QStringLiteral("down"));
    }
    ASSERT_EQ(chosenID(), QStringLiteral("add:Call Bo"));
    step(QStringLiteral("commandKey"), QStringLiteral("optreturn"));
    ASSERT_TRUE(bar());
    // The bar stays open and drills into the choice of a list, holding the typed text as the to-do
    // to add.
    EXPECT_EQ(bar()->drill(), std::optional<QString>(QStringLiteral("add-to")));
    EXPECT_EQ(bar()->adding(), std::optional<QString>(QStringLiteral("Call Bo")));
    // Backspace in the empty field of a drill leaves it.
    step(QStringLiteral("commandKey"), QStringLiteral("backspace"));
    ASSERT_TRUE(bar());
    EXPECT_EQ(bar()->drill(), std::nullopt);
}

TEST_F(CommandBarSteps, ClicksOutsideAndOnTheScrimCloseTheBarAndWithoutOneEveryStepIsSilent)
{
    for (const char* click : {"clickOutside", "clickScrim"}) {
        SCOPED_TRACE(click);
        // The previous click closed the bar, so each round opens it afresh.
        searched(QStringLiteral("openCommand"), QStringLiteral("Pantry"));
        ASSERT_TRUE(bar());
        step(QString::fromLatin1(click));
        EXPECT_EQ(bar(), nullptr);
        EXPECT_EQ(model->selection(), app::Selection::list(groceries)) << "nothing ran";
    }
    for (const char* name : {"clickOutside", "clickScrim", "commandRun", "openCommandLabel", "commandKey"}) {
        // "down" is a key commandKey knows, so it is the absent bar, not an unknown argument, that
        // makes the step do nothing.
        step(QString::fromLatin1(name), QStringLiteral("down"));
    }
    EXPECT_EQ(bar(), nullptr);
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

} // namespace
} // namespace tf::testing
