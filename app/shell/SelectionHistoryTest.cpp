/*
 * Drives a selection history through the fixture's store, settings and recorded hook events, and
 * checks what it selects, stacks, remembers and signals. Several tests set up a few places, call
 * takeEvents() to throw away the events so far, then act and compare the next events in order.
 * Setting a selection doesn't ask whether its list exists, while stepping through the history and
 * repairing do. A list or to-do therefore has to be stored with putList or putTask before a test
 * can step back to it, and some tests leave lists out on purpose.
 */
#include "app/shell/SelectionHistory.h"

#include "app/shell/AppHome.h"
#include "app/shell/CommandBarMemory.h"
#include "testing/app/SelectionFixture.h"

namespace tf::testing {
namespace {

using app::Place;
using app::Selection;

const QString L1 = QStringLiteral("L1");
const QString L2 = QStringLiteral("L2");
const QString inbox = QStringLiteral("IN");

class SelectionHistoryTest : public SelectionFixture {};

TEST_F(SelectionHistoryTest, TheSameSelectionAgainChangesNothing)
{
    // The history starts with no selection, so setting none is already a repeat.
    history->setSelection(std::nullopt);
    EXPECT_EQ(takeEvents(), QStringList());
    select(Selection::list(L1));
    history->setSelectedTaskIDs({"T1"});
    takeEvents();
    // A real change of list would clear T1 and stack L1; the repeat must do neither.
    select(Selection::list(L1));
    history->setSelectedTaskIDs({"T1"});
    EXPECT_EQ(takeEvents(), QStringList());
    // Going from no selection to L1 leaves no place to return to, so the stack is empty after the
    // first choice as well.
    EXPECT_TRUE(history->backStack().empty());
    EXPECT_EQ(history->selectedTaskIDs(), QStringList({"T1"}));
}

TEST_F(SelectionHistoryTest, ANewSelectionClearsTheToDosAndTheFilterBeforeItSignals)
{
    select(Selection::list(L1));
    history->setSelectedTaskIDs({"T1", "T2"});
    takeEvents();
    select(Selection::list(L2));
    // Clearing T1 and T2 gives the first "tasks" and "presence"; the change of place gives the
    // other three. "selection" comes last, so its listeners find the to-dos and the filter already
    // reset.
    EXPECT_EQ(takeEvents(), QStringList({"tasks", "presence", "filter", "presence", "selection"}));
    EXPECT_EQ(history->selectedTaskIDs(), QStringList());
    // The place left behind carries the to-dos selected in it, so it has to be captured before
    // they are cleared.
    EXPECT_EQ(history->backStack(), std::vector<Place>({Place{Selection::list(L1), {"T1", "T2"}}}));
    EXPECT_EQ(app::CommandBarMemory::loadRecentLists(), QStringList({L2, L1}));
}

TEST_F(SelectionHistoryTest, OnlyListsAndSmartListsAreRememberedAsTheLastPlace)
{
    struct Case {
        Selection selection;
        QString remembered;
    } cases[] = {
        {Selection::smart(SmartList::Tomorrow), "smart:tomorrow"},
        {Selection::search("milk"), "list:L1"},
        {Selection::folderInvitation("FM1"), "list:L1"},
        {Selection::list(L2), "list:L2"},
        {Selection::smart(SmartList::Completed), "smart:completed"},
    };
    for (const Case& c : cases) {
        // Starting from L1 makes "list:L1" the remembered place, so a case that isn't remembered
        // shows by leaving that value standing.
        select(Selection::list(L1));
        select(c.selection);
        EXPECT_EQ(lastSelection(), c.remembered) << c.remembered.toStdString();
        EXPECT_EQ(app::SelectionHistory::lastSelection(*settings), Selection::fromKey(c.remembered));
    }
    history->setSelection(std::nullopt);
    // Having no selection isn't remembered either: the last case's value stays.
    EXPECT_EQ(lastSelection(), "smart:completed");
    // The last case began by choosing L1 again after L2, so L1 leads, and repeated choices still
    // give one entry for each list.
    EXPECT_EQ(app::CommandBarMemory::loadRecentLists(), QStringList({L1, L2}));
}

TEST_F(SelectionHistoryTest, PlaceKeysReadBackAndNothingElseDoes)
{
    struct Case {
        const char* key;
        std::optional<Selection> selection;
    } cases[] = {
        {"list:L9", Selection::list("L9")},
        {"smart:assigned", Selection::smart(SmartList::Assigned)},
        {"smart:agents", Selection::smart(SmartList::Agents)},
        {"smart:Today", std::nullopt},
        {"smart:", std::nullopt},
        {"list:", std::nullopt},
        {"search:milk", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        // Keys must match exactly: the capital in "smart:Today" is enough to refuse it, and so is
        // a prefix with nothing after it.
        EXPECT_EQ(Selection::fromKey(c.key), c.selection) << c.key;
        if (c.selection) {
            EXPECT_EQ(c.selection->key(), QString::fromUtf8(c.key));
        }
    }
    // A search has no key at all, which is why it can't become the remembered place.
    EXPECT_EQ(app::selectionKey(Selection::search("#x")), std::nullopt);
    EXPECT_EQ(app::selectionKey(std::nullopt), std::nullopt);
}

TEST_F(SelectionHistoryTest, TheBackStackKeepsTheNewestHundred)
{
    // Choosing L0 to L150 leaves 150 places behind, L0 to L149, as L150 is still selected. The
    // limit of 100 drops the oldest 50, so L50 is at the front and L149 at the back.
    for (int i = 0; i <= 150; ++i)
        select(Selection::list(QStringLiteral("L%1").arg(i)));
    ASSERT_EQ(history->backStack().size(), 100u);
    EXPECT_EQ(history->backStack().front().selection, Selection::list("L50"));
    EXPECT_EQ(history->backStack().back().selection, Selection::list("L149"));
}

TEST_F(SelectionHistoryTest, BackThenForwardBringsThePlaceWithItsToDosAndANewChoiceEmptiesForward)
{
    // Both lists and both to-dos are stored, because a step drops places whose list is gone and
    // to-dos that no longer exist.
    putList(L1);
    putList(L2);
    putTask("T1", L1);
    putTask("T2", L2);
    select(Selection::list(L1));
    history->setSelectedTaskIDs({"T1"});
    select(Selection::list(L2));
    history->setSelectedTaskIDs({"T2"});
    takeEvents();

    history->goBack();
    EXPECT_EQ(history->selection(), Selection::list(L1));
    EXPECT_EQ(history->selectedTaskIDs(), QStringList({"T1"}));
    // One event is for the changed selection, the other for the finished step.
    EXPECT_EQ(takeEvents().count("selection"), 2);
    EXPECT_TRUE(history->backStack().empty());
    EXPECT_EQ(history->forwardStack(), std::vector<Place>({Place{Selection::list(L2), {"T2"}}}));

    history->goForward();
    EXPECT_EQ(history->selection(), Selection::list(L2));
    EXPECT_EQ(history->selectedTaskIDs(), QStringList({"T2"}));
    EXPECT_EQ(history->backStack(), std::vector<Place>({Place{Selection::list(L1), {"T1"}}}));

    // L2 is now waiting on the forward stack. Choosing Starred discards it and stacks L1, which
    // becomes the only place back.
    history->goBack();
    select(Selection::smart(SmartList::Starred));
    EXPECT_TRUE(history->forwardStack().empty());
    EXPECT_EQ(history->backStack(), std::vector<Place>({Place{Selection::list(L1), {"T1"}}}));
}

TEST_F(SelectionHistoryTest, GoingBackSkipsDeletedListsAndKeepsOnlyRemainingToDos)
{
    putList(L1);
    putList(L2);
    putTask("T1", L1);
    putTask("T2", L1);
    putTask("T3", L1);
    select(Selection::list(L1));
    history->setSelectedTaskIDs({"T1", "T2", "T3"});
    select(Selection::search("milk"));
    select(Selection::list(L2));
    // L3 is never stored, and stepping back from it works all the same: it is the place to go to
    // that has to exist.
    select(Selection::list("L3"));
    dropList(L2);
    dropTask("T2");

    // The stack holds L1, the search and L2. L2 is deleted, so this one step passes it and lands
    // on the search, which needs no list.
    history->goBack();
    EXPECT_EQ(history->selection(), Selection::search("milk"));
    history->goBack();
    EXPECT_EQ(history->selection(), Selection::list(L1));
    // The deleted T2 is left out and the others keep their order.
    EXPECT_EQ(history->selectedTaskIDs(), QStringList({"T1", "T3"}));
}

TEST_F(SelectionHistoryTest, WhenEveryPlaceBackIsGoneNothingChangesAndTheStackEmpties)
{
    // Neither list is stored, so both places on the back stack turn out to be gone.
    select(Selection::list(L1));
    select(Selection::list(L2));
    select(Selection::smart(SmartList::Today));
    takeEvents();
    // The step drops L2 and L1 and runs out of places. Today must then not be put on the forward
    // stack, since nothing was left behind.
    history->goBack();
    EXPECT_EQ(history->selection(), Selection::smart(SmartList::Today));
    EXPECT_TRUE(history->backStack().empty());
    EXPECT_TRUE(history->forwardStack().empty());
    EXPECT_EQ(takeEvents(), QStringList());
    history->goForward();
    EXPECT_EQ(takeEvents(), QStringList());
}

TEST_F(SelectionHistoryTest, RepairMovesAGoneOrMissingSelectionToTheInboxOrToNone)
{
    struct Case {
        const char* name;
        std::optional<Selection> selected;
        bool hasInbox;
        bool listsBroken;
        std::optional<Selection> repaired;
    } cases[] = {
        {"gone list", Selection::list("gone"), true, false, Selection::list(inbox)},
        {"no selection", std::nullopt, true, false, Selection::list(inbox)},
        {"gone list without inbox", Selection::list("gone"), false, false, std::nullopt},
        {"existing list", Selection::list(L1), true, false, Selection::list(L1)},
        {"smart list", Selection::smart(SmartList::All), true, false, Selection::smart(SmartList::All)},
        {"search", Selection::search("x"), false, false, Selection::search("x")},
        {"invitation", Selection::folderInvitation("FM"), false, false, Selection::folderInvitation("FM")},
        {"unreadable lists", Selection::list(L1), true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        // Lists stored for one case would otherwise still exist in the next.
        clearTables(store, {QStringLiteral("lists"), QStringLiteral("list_memberships")});
        putList(L2);
        // The inbox is stored between two other lists, so being the first or the last one stored
        // can't be what gets it chosen.
        if (c.hasInbox)
            putList(inbox, true);
        putList(L1);
        history->setSelection(c.selected);
        // With the table broken neither L1 nor the inbox can be read, so the repair ends with no
        // selection.
        if (c.listsBroken)
            breakTable(QStringLiteral("lists"));
        history->repairSelection();
        EXPECT_EQ(history->selection(), c.repaired) << c.name;
        // The table stays broken, so this case has to be the last.
        if (c.listsBroken)
            break;
    }
}

TEST_F(SelectionHistoryTest, ARepairOfAGoneListSignalsOnceAndStepsBackPastIt)
{
    putList(inbox, true);
    putList(L1);
    select(Selection::list(L1));
    select(Selection::list(L2));
    takeEvents();
    history->repairSelection();
    // There is no "tasks" event because no to-dos were selected; the repair counts as a single
    // change of place.
    EXPECT_EQ(takeEvents(), QStringList({"filter", "presence", "selection"}));
    EXPECT_EQ(history->selection(), Selection::list(inbox));
    // L2 was never stored, so the step can't stop there and reaches L1.
    history->goBack();
    EXPECT_EQ(history->selection(), Selection::list(L1));
}

TEST_F(SelectionHistoryTest, ANewAccountFollowsItsStartingListUntilAnotherListHasWork)
{
    putList(inbox, true);
    history->setStartsNewAccount(true);
    // While the inbox is the only list, the repair selects it and the new-account phase goes on.
    history->repairSelection();
    EXPECT_EQ(history->selection(), Selection::list(inbox));
    EXPECT_TRUE(history->startsNewAccount());

    // A sync brings a list with open to-dos while the inbox has none.
    putList(L1);
    // Now L1 has open work and the inbox has none, so the repair moves to L1 and the phase ends.
    putTask("T1", L1);
    history->repairSelection();
    EXPECT_EQ(history->selection(), Selection::list(L1));
    EXPECT_FALSE(history->startsNewAccount());

    // The phase is over, so work arriving in the inbox no longer moves the selection.
    putTask("T2", inbox);
    history->repairSelection();
    EXPECT_EQ(history->selection(), Selection::list(L1));
}

TEST_F(SelectionHistoryTest, TheNewAccountPhaseEndsWithTheFirstChoiceNotTheRepairs)
{
    struct Case {
        const char* name;
        bool otherList;
        bool inboxHasWork;
        bool userChooses;
        bool stillNew;
    } cases[] = {
        {"only an empty inbox", false, false, false, true},
        {"only an inbox with work", false, true, false, true},
        {"an inbox with work and another list", true, true, false, false},
        {"the user picks a smart list", false, false, true, false},
    };
    for (const Case& c : cases) {
        clearTables(store, {QStringLiteral("lists"), QStringLiteral("list_memberships"), QStringLiteral("tasks")});
        history->setSelection(std::nullopt);
        putList(inbox, true);
        // A second list ends the phase even when it is empty; the inbox stays selected, being the
        // one with work.
        if (c.otherList)
            putList(L1);
        if (c.inboxHasWork)
            putTask("T1", inbox);
        history->setStartsNewAccount(true);
        history->repairSelection();
        EXPECT_EQ(history->selection(), Selection::list(inbox)) << c.name;
        // The repair above also set a selection without ending the phase; a choice made here does
        // end it.
        if (c.userChooses)
            select(Selection::smart(SmartList::Today));
        EXPECT_EQ(history->startsNewAccount(), c.stillNew) << c.name;
    }
}

TEST_F(SelectionHistoryTest, NewToDosGoToTheSelectedListElseTheInbox)
{
    // No list is stored yet, so there is no inbox to fall back on.
    EXPECT_EQ(history->targetListID(), std::nullopt);
    putList(L1);
    putList(inbox, true);
    EXPECT_EQ(history->targetListID(), inbox);
    select(Selection::list("gone"));
    // A selected list is the target without a look at the store, which never held this one.
    EXPECT_EQ(history->targetListID(), "gone");
    select(Selection::smart(SmartList::Starred));
    EXPECT_EQ(history->targetListID(), inbox);
    // The inbox is looked up again at each call, so an unreadable table gives no target, not the
    // inbox found earlier.
    breakTable(QStringLiteral("lists"));
    EXPECT_EQ(history->targetListID(), std::nullopt);
}

} // namespace
} // namespace tf::testing
