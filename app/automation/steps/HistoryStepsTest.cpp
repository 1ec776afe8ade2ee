// "history" on a main window showing Groceries: the list's popover without
// a second selection, the list's and a to-do's windows, and names that
// match nothing, a to-do titled like a "list:" argument included.
#include "app/history/HistoryWindowController.h"
#include "app/shell/Place.h"
#include "kit/actions/Popover.h"
#include "testing/app/ScriptStepsFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::HistoryWindowController;

class HistorySteps : public ScriptStepsFixture {
protected:
    void TearDown() override
    {
        // History windows are kept in a static list and would outlast the test. They are closed,
        // and the events drained, before the fixture takes down the model they show.
        HistoryWindowController::closeAll();
        drainEvents();
        ScriptStepsFixture::TearDown();
    }
    static QStringList windowTitles()
    {
        QStringList out;
        for (HistoryWindowController* c : HistoryWindowController::openHistoryWindows())
            out << c->window()->windowTitle();
        return out;
    }
    static bool popoverShown()
    {
        const kit::Popover* popover = HistoryWindowController::shownPopover();
        // A popover object may exist without being on screen, so both are asked.
        return popover && popover->isShown();
    }
};

TEST_F(HistorySteps, AListsHistoryShowsInItsPopoverWithoutSelectingItAgain)
{
    // Selecting Groceries again would leave the selection equal but lengthen the back stack, so
    // its size is what gives a second selection away.
    const std::size_t places = model->backStack().size();
    step(QStringLiteral("history"), QStringLiteral("list:Groceries"));
    EXPECT_TRUE(popoverShown());
    EXPECT_EQ(model->backStack().size(), places) << "already selected";
    EXPECT_TRUE(windowTitles().isEmpty());
}

TEST_F(HistorySteps, AnotherListIsSelectedFirst)
{
    const QString pantry = addList(*model, QStringLiteral("Pantry"));
    // Has the model take up the new list before the step looks for it.
    model->noteStoreChange();
    drainEvents();
    step(QStringLiteral("history"), QStringLiteral("list:Pantry"));
    EXPECT_EQ(model->selection(), app::Selection::list(pantry));
    EXPECT_TRUE(popoverShown());
}

TEST_F(HistorySteps, TheListsAndAToDosHistoriesOpenInWindowsOfTheirOwn)
{
    step(QStringLiteral("history"), QStringLiteral("listWindow:Groceries"));
    step(QStringLiteral("history"), QStringLiteral("Bread"));
    // The titles are compared in order, the list's window first, as it was opened first.
    EXPECT_EQ(windowTitles(), (QStringList{HistoryWindowController::windowTitle(QStringLiteral("Groceries")),
                                  HistoryWindowController::windowTitle(QStringLiteral("Bread"))}));
    EXPECT_FALSE(popoverShown());
}

TEST_F(HistorySteps, NamesThatMatchNothingShowNothing)
{
    // With this to-do shown, a "list:" argument that fell through to the to-dos would open its
    // window.
    putTask(*model, groceries, QStringLiteral("list:Nowhere"));
    model->noteStoreChange();
    drainEvents();
    // "list:" leaves an empty name, and "groceries" has no prefix, so it is looked up among the
    // to-dos and not the lists.
    for (const char* argument : {"list:Nowhere", "listWindow:Nowhere", "Nobody", "list:", "groceries"}) {
        SCOPED_TRACE(argument);
        step(QStringLiteral("history"), QString::fromLatin1(argument));
    }
    EXPECT_TRUE(windowTitles().isEmpty()) << "a \"list:\" argument never names a to-do";
    EXPECT_FALSE(popoverShown());
    // A failed lookup must not move the selection either.
    EXPECT_EQ(model->selection(), app::Selection::list(groceries));
}

} // namespace
} // namespace tf::testing
