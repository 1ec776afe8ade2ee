/*
 * Exercises UndoManager through its public calls: closures are registered against targets, turns
 * of the event loop are ended by hand, and what the closures leave behind shows which steps ran
 * and in what order. Each test builds its own manager, so no steps carry over between them.
 * Recording closures note their number in a vector or add to a counter, while Flag stands in for a
 * real command whose undo registers its own reverse. Without an endTurn() or closeStep() between
 * them, ordinary registrations land in the same step.
 */
#include "kit/actions/UndoManager.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace tf::kit;

namespace {

// Ends the current turn of the event loop.
void endTurn()
{
    // Delivers the queued calls at once, among them the queued close of the group opened for this
    // turn, so no event loop has to run.
    QCoreApplication::sendPostedEvents();
}

// A to-do flag with a command that registers its own opposite, as the
// complete and star commands do: undo registers the redo.
struct Flag : QObject {
    // Held by reference, so the manager must outlive the flag; the tests declare it first.
    UndoManager& undo;
    bool on = false;
    explicit Flag(UndoManager& u) : undo(u) {}
    void set(bool value)
    {
        const bool before = on;
        // The closure captures the value from before the change and calls set() again, which
        // registers the reverse. From off, set(true) stores set(false) under "Complete"; undoing
        // it runs set(false), which stores set(true) as the redo under "Uncomplete".
        undo.registerUndo(this, [this, before] { set(before); });
        undo.setActionName(value ? QStringLiteral("Complete") : QStringLiteral("Uncomplete"));
        on = value;
    }
};

} // namespace

TEST(UndoManager, RegistrationsOfOneTurnUndoTogetherInReverseOrder)
{
    UndoManager undo;
    QObject target;
    std::vector<int> ran;
    undo.registerUndo(&target, [&] { ran.push_back(1); });
    undo.registerUndo(&target, [&] { ran.push_back(2); });
    undo.setActionName("Move");
    endTurn();
    undo.registerUndo(&target, [&] { ran.push_back(3); });
    undo.setActionName("Star");
    endTurn();

    EXPECT_EQ(undo.undoMenuItemTitle().toStdString(), "Undo Star");
    undo.undo();
    EXPECT_EQ(ran, std::vector<int>({3}));
    EXPECT_EQ(undo.undoMenuItemTitle().toStdString(), "Undo Move");
    undo.undo();
    // Within the first step, 2 runs before 1: later changes have to be taken back before the
    // earlier ones they were built on.
    EXPECT_EQ(ran, std::vector<int>({3, 2, 1}));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.undoMenuItemTitle().toStdString(), "Undo");
}

TEST(UndoManager, UndoInTheSameTurnClosesTheTurnsGroupFirst)
{
    UndoManager undo;
    QObject target;
    int ran = 0;
    undo.registerUndo(&target, [&] { ++ran; });
    undo.registerUndo(&target, [&] { ++ran; });
    // The group is still open here, yet it already counts as something to undo.
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(ran, 2);
    // The close queued by the first registration is delivered only now, after undo() has ended
    // that group, and must not bring a step back.
    endTurn();
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, AnUndoThatRegistersGivesARedoWithTheSameName)
{
    UndoManager undo;
    Flag flag(undo);
    flag.set(true);
    endTurn();

    undo.undo();
    EXPECT_FALSE(flag.on);
    ASSERT_TRUE(undo.canRedo());
    // The name set while undoing is the redo step's.
    EXPECT_EQ(undo.redoMenuItemTitle().toStdString(), "Redo Uncomplete");

    // Redo runs set(true), whose registration goes back to the undo side, so the pair can be
    // walked back and forth without end.
    undo.redo();
    EXPECT_TRUE(flag.on);
    EXPECT_TRUE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    undo.undo();
    EXPECT_FALSE(flag.on);
    EXPECT_TRUE(undo.canRedo());
}

TEST(UndoManager, RedoKeepsTheUndoneNameWhenTheUndoSetsNone)
{
    UndoManager undo;
    QObject target;
    std::function<void()> forward;
    // Both closures capture by reference, so `back` can name `forward` before it is assigned; it
    // only has to be assigned by the time `back` runs. Neither sets a name, so "Complete" has to
    // be carried over by the manager.
    std::function<void()> back = [&] { undo.registerUndo(&target, forward); };
    forward = [&] { undo.registerUndo(&target, back); };
    undo.registerUndo(&target, back);
    undo.setActionName("Complete");
    endTurn();

    undo.undo();
    EXPECT_EQ(undo.redoMenuItemTitle().toStdString(), "Redo Complete");
    undo.redo();
    EXPECT_EQ(undo.undoMenuItemTitle().toStdString(), "Undo Complete");
}

TEST(UndoManager, AnOrdinaryRegistrationClearsTheRedoSteps)
{
    UndoManager undo;
    Flag flag(undo);
    flag.set(true);
    endTurn();
    undo.undo();
    ASSERT_TRUE(undo.canRedo());

    // The spy is attached after the undo, so the registration made while undoing and the first
    // step are outside its count.
    QSignalSpy opened(&undo, &UndoManager::stepOpened);
    flag.set(true);
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(opened.count(), 1);
}

TEST(UndoManager, RemovingATargetsActionsLeavesTheOthers)
{
    UndoManager undo;
    QObject list;
    QObject editor;
    std::vector<QString> ran;
    undo.registerUndo(&list, [&] { ran.push_back("list 1"); });
    undo.setActionName("Move");
    endTurn();
    undo.registerUndo(&editor, [&] { ran.push_back("editor"); });
    undo.registerUndo(&list, [&] { ran.push_back("list 2"); });
    undo.setActionName("Delete To-Do");
    endTurn();
    undo.registerUndo(&editor, [&] { ran.push_back("editor only"); });
    endTurn();

    // The newest step held only an editor action and disappears. The one before it mixed both
    // targets, so it keeps its name and its "list 2" action.
    undo.removeAllActions(&editor);

    EXPECT_EQ(undo.undoActionName().toStdString(), "Delete To-Do");
    undo.undo();
    undo.undo();
    EXPECT_EQ(ran, std::vector<QString>({"list 2", "list 1"}));
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, AnUndoWhoseTargetIsGoneIsDropped)
{
    UndoManager undo;
    QObject kept;
    auto gone = std::make_unique<QObject>();
    int keptRan = 0;
    undo.registerUndo(&kept, [&] { ++keptRan; });
    undo.setActionName("Star");
    endTurn();
    // FAIL() returns from the enclosing function, which therefore has to return void, as this
    // lambda does.
    undo.registerUndo(gone.get(), [] { FAIL() << "ran for a deleted target"; });
    undo.setActionName("Move");
    endTurn();

    // Deleting the target is enough; nobody calls removeAllActions(). The "Move" step has no other
    // target, so "Star" becomes the newest step offered.
    gone.reset();

    EXPECT_EQ(undo.undoMenuItemTitle().toStdString(), "Undo Star");
    undo.undo();
    EXPECT_EQ(keptRan, 1);
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, LevelsKeepOnlyTheNewestSteps)
{
    UndoManager undo;
    undo.setLevelsOfUndo(2);
    QObject target;
    std::vector<int> ran;
    for (int i = 1; i <= 3; ++i) {
        // `i` is captured by value, as each closure must remember the number of its own round.
        undo.registerUndo(&target, [&ran, i] { ran.push_back(i); });
        endTurn();
    }
    while (undo.canUndo()) {
        undo.undo();
    }
    // With a limit of 2, the third step pushes out the oldest, so 1 never runs.
    EXPECT_EQ(ran, std::vector<int>({3, 2}));
}

TEST(UndoManager, ExplicitGroupsWithoutEventGrouping)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    QObject target;
    int ran = 0;

    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.registerUndo(&target, [&] { ++ran; });
    undo.beginUndoGrouping();
    undo.registerUndo(&target, [&] { ++ran; });
    undo.endUndoGrouping();
    // The inner group has ended but the outer is still open, at level 1. The refused undo must
    // leave the group intact: both of its actions still run later.
    EXPECT_THROW(undo.undo(), UndoError);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_THROW(undo.endUndoGrouping(), UndoError);

    // Outside a group each registration is a step of its own.
    undo.registerUndo(&target, [&] { ran += 10; });
    undo.undo();
    EXPECT_EQ(ran, 10);
    undo.undo();
    // The lone registration gave 10; the explicit group then adds one for each of its two actions,
    // the nested one included, making 12.
    EXPECT_EQ(ran, 12);
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, AnExplicitGroupHeldAcrossTurnsStaysOneStep)
{
    UndoManager undo;
    QObject target;
    int ran = 0;
    undo.registerUndo(&target, [&] { ++ran; });
    undo.beginUndoGrouping();
    // The turn's own group is level 1 and the explicit one level 2. The queued close must wait
    // while the explicit group is open, and ending that group then closes both, taking the level
    // from 2 to 0.
    endTurn();
    undo.registerUndo(&target, [&] { ++ran; });
    endTurn();
    EXPECT_EQ(undo.groupingLevel(), 2);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.undo();
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, DisabledRegistrationRecordsNothing)
{
    UndoManager undo;
    QObject target;
    undo.disableUndoRegistration();
    undo.registerUndo(&target, [] {});
    undo.enableUndoRegistration();
    endTurn();
    EXPECT_FALSE(undo.canUndo());
    // Enabling must balance an earlier disable; one call too many throws.
    EXPECT_THROW(undo.enableUndoRegistration(), UndoError);
}

TEST(UndoManager, ClosingTheStepSplitsOneTurnIntoTwoSteps)
{
    UndoManager undo;
    QObject target;
    std::vector<int> ran;
    undo.registerUndo(&target, [&] { ran.push_back(1); });
    undo.closeStep();
    undo.registerUndo(&target, [&] { ran.push_back(2); });
    undo.registerUndo(&target, [&] { ran.push_back(3); });
    endTurn();
    // The first group's queued close must not end a later turn's group.
    undo.registerUndo(&target, [&] { ran.push_back(4); });
    undo.closeStep();
    // With no step left open, closing again does nothing: no exception and no empty step to undo.
    undo.closeStep();
    endTurn();

    undo.undo();
    EXPECT_EQ(ran, std::vector<int>({4}));
    undo.undo();
    EXPECT_EQ(ran, std::vector<int>({4, 3, 2}));
    undo.undo();
    EXPECT_EQ(ran, std::vector<int>({4, 3, 2, 1}));
    EXPECT_FALSE(undo.canUndo());

    undo.beginUndoGrouping();
    EXPECT_THROW(undo.closeStep(), UndoError);
    undo.endUndoGrouping();
}

TEST(UndoManager, AQueuedCloseLeavesTheGroupOfTheNextTurnOpen)
{
    UndoManager undo;
    QObject target;
    int ran = 0;
    undo.registerUndo(&target, [&] { ++ran; });
    undo.closeStep();
    undo.registerUndo(&target, [&] { ++ran; });
    undo.closeStep();
    // Both queued closes run; the group opened after them stays one step
    // with what its own turn adds.
    endTurn();
    undo.registerUndo(&target, [&] { ++ran; });
    undo.registerUndo(&target, [&] { ++ran; });
    endTurn();
    undo.undo();
    // Only the two registrations of the last turn run; the two steps split off before it stay on
    // the stack.
    EXPECT_EQ(ran, 2);
}
