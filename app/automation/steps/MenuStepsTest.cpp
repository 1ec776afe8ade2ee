/*
 * Runs the menu steps by name against a fixture window and compares what they leave behind: the
 * titles in RunRecords, the changed store, the answered confirmations and the log. Naming a row
 * without an item opens its menu, and adding an item runs it, so most tests look first and act
 * second. RunRecords and the confirmations keep growing within a test, so an expected list holds
 * what the earlier steps of that test added, in order. The last two tests need no window and call
 * StepMenus and ScriptedConfirmation directly.
 */
#include "app/automation/ScriptedConfirmation.h"
#include "app/automation/steps/StepMenus.h"
#include "app/sharing/ClosureMenuItem.h"
#include "app/sidebar/SidebarViewController.h"
#include "core/present/Grouping.h"
#include "core/store/Store.h"
#include "testing/app/ScriptStepsFixture.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Both lookups read the store anew on each call, so an assertion sees what was saved and not what
// the list last drew.
class MenuSteps : public ScriptStepsFixture {
protected:
    bool listExists(const QString& title) const
    {
        const std::vector<ListRecord> lists = model->store().lists();
        return std::any_of(lists.begin(), lists.end(), [&](const ListRecord& l) { return l.title == title; });
    }
    // Gives the first task of that title in fetch order, so it suits titles that occur once. The
    // tests use the result without checking it, so the title must exist.
    std::optional<TaskRecord> taskTitled(const QString& title) const
    {
        for (const TaskRecord& t : model->store().fetchAll<TaskRecord>()) {
            if (t.title == title) {
                return t;
            }
        }
        return std::nullopt;
    }
};

TEST_F(MenuSteps, ARowMenuIsRecordedByWhereAndWhichAndItsItemRuns)
{
    step(QStringLiteral("menu"), QStringLiteral("row|Bread"));
    // The key joins place and title with a colon. value() gives an empty list if the step recorded
    // nothing, and the message then prints an empty line.
    const QStringList titles = app::RunRecords::menus().value(QStringLiteral("row:Bread"));
    EXPECT_TRUE(titles.contains(QStringLiteral("Star"))) << titles.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(titles.contains(QString())) << "no separators";
    EXPECT_FALSE(taskTitled(QStringLiteral("Bread"))->starred) << "two pieces only look";

    step(QStringLiteral("menu"), QStringLiteral("row|Bread|Star"));
    EXPECT_TRUE(taskTitled(QStringLiteral("Bread"))->starred);
    EXPECT_EQ(app::RunRecords::menus().size(), 1) << "the same key replaces its entry";
    EXPECT_EQ(tasks().menuRingID(), std::nullopt) << "the ring goes with the menu";
    // The scripted answer lives only as long as the item runs, so it must be gone once the step
    // has returned.
    EXPECT_FALSE(app::ScriptedConfirmation::active());
    // The menu is built afresh for each step. Bread is starred by now, so its item reads "Unstar",
    // and a step asking for "Star" would no longer find one.
    step(QStringLiteral("menu"), QStringLiteral("row|Bread"));
    EXPECT_TRUE(app::RunRecords::menus().value(QStringLiteral("row:Bread")).contains(QStringLiteral("Unstar")))
        << "titled as the menu shows them";
    step(QStringLiteral("menu"), QStringLiteral("row|Bread|Unstar"));
    EXPECT_FALSE(taskTitled(QStringLiteral("Bread"))->starred);

    struct Case {
        const char* argument;
    };
    // Too few pieces, an unknown place, a row or item nobody has.
    const Case recorded[] = {{"row"}, {""}, {"shelf|Bread"}, {"row|Nobody"}, {"row|Bread|Nothing"}};
    // "row" and the empty argument have fewer than two pieces, "shelf" is no known place, and
    // "Nobody" matches no row. "row|Bread|Nothing" does open a menu and record its titles; just
    // its item is refused.
    for (const Case& c : recorded) {
        step(QStringLiteral("menu"), argument(c.argument));
    }
    EXPECT_EQ(app::RunRecords::unhandledSteps(),
        (QStringList{"menu:row", "menu:", "menu:shelf|Bread", "menu:row|Nobody", "menu:row|Bread|Nothing"}));
}

TEST_F(MenuSteps, ADestructiveSidebarItemIsConfirmedOnlyWhileTheStepRunsIt)
{
    addList(*model, QStringLiteral("Old Things"));
    drainEvents();
    // A title alone records the items and deletes nothing, which the check on the list below
    // confirms.
    step(QStringLiteral("sidebarMenu"), QStringLiteral("Old Things"));
    EXPECT_TRUE(app::RunRecords::sidebarMenu().contains(QStringLiteral("Delete List…")))
        << app::RunRecords::sidebarMenu().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(listExists(QStringLiteral("Old Things")));

    step(QStringLiteral("menu"), QStringLiteral("sidebar|Old Things|Delete List…"));
    drainEvents();
    EXPECT_FALSE(listExists(QStringLiteral("Old Things")));
    // confirmed() holds the question that was answered, so this also proves that the item asked
    // before it deleted.
    EXPECT_EQ(app::ScriptedConfirmation::confirmed(), QStringList{QStringLiteral("Delete “Old Things”?")});
    EXPECT_TRUE(app::RunRecords::menus().contains(QStringLiteral("sidebar:Old Things")));

    step(QStringLiteral("sidebarMenu"), QStringLiteral("Groceries|Delete List…"));
    drainEvents();
    EXPECT_FALSE(listExists(QStringLiteral("Groceries")));
    // One question came from "Old Things" through the menu step and one from "Groceries" through
    // sidebarMenu, which makes two.
    EXPECT_EQ(app::ScriptedConfirmation::confirmed().size(), 2);
    EXPECT_FALSE(app::ScriptedConfirmation::active());
    // Here sidebarMenu differs from the menu step: an unknown row or item leaves no unhandled
    // entry.
    for (const char* silent : {"Nowhere", "Nowhere|Delete List…", "Inbox|Nothing"}) {
        step(QStringLiteral("sidebarMenu"), argument(silent));
    }
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

TEST_F(MenuSteps, RowMenuWalksAPathRecordsTheRingAndLogsAnItemItCannotUse)
{
    addList(*model, QStringLiteral("Pantry"));
    drainEvents();
    // Milk is selected so that the menu opens on a row outside the selection; the ring must then
    // name Eggs and not Milk.
    step(QStringLiteral("select"), QStringLiteral("Milk"));
    // The part after the bar is a path: "Move to List" is looked up in the menu itself, then
    // "Pantry" in its submenu.
    step(QStringLiteral("rowMenu"), QStringLiteral("Eggs|Move to List>Pantry"));
    ASSERT_EQ(app::RunRecords::menuRings().size(), 1);
    EXPECT_EQ(app::RunRecords::menuRings().at(0), QStringList{QStringLiteral("Eggs")})
        << "another row than the selected ones wears the ring";
    EXPECT_NE(taskTitled(QStringLiteral("Eggs"))->listID, groceries) << "moved through the submenu";
    EXPECT_TRUE(window->undoManager().canUndo()) << "one undo step";

    // No row of that title and nothing selected: a menu of nothing; a
    // submenu is no item to run; a path into nothing.
    model->setSelectedTaskIDs({});
    // Lets the list take in the empty selection before the next menu is filled, as an unknown
    // title falls back to what is selected.
    drainEvents();
    step(QStringLiteral("rowMenu"), QStringLiteral("Nobody|Star"));
    step(QStringLiteral("rowMenu"), QStringLiteral("Bread|Move to List"));
    step(QStringLiteral("rowMenu"), QStringLiteral("Bread|Move to List>Nowhere"));
    // Without an item the step returns before it opens a menu, so it adds neither a log line nor
    // an unhandled entry. That is why three of these four steps show up below.
    step(QStringLiteral("rowMenu"), QStringLiteral("Bread"));
    EXPECT_EQ(app::RunRecords::unhandledSteps(),
        (QStringList{"rowMenu:Nobody|Star", "rowMenu:Bread|Move to List", "rowMenu:Bread|Move to List>Nowhere"}))
        << "one piece alone is silent";
    ASSERT_EQ(logged.size(), 3) << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(logged.at(0), QStringLiteral("snapshot: no usable Star in the row menu: []"));
    // The log keeps the empty title between "Star" and the next item, whereas the titles recorded
    // by the menu step hold no empty ones.
    EXPECT_TRUE(logged.at(1).startsWith(QStringLiteral("snapshot: no usable Move to List in the row menu: [\"Complete\", \"Star\", \"\", ")))
        << logged.at(1).toStdString();
    // The path failed one level down, in the submenu, yet the logged titles are those of the top
    // level.
    EXPECT_TRUE(logged.at(2).contains(QStringLiteral("\"Move to List\""))) << logged.at(2).toStdString();
    EXPECT_FALSE(taskTitled(QStringLiteral("Bread"))->starred);
}

TEST_F(MenuSteps, TheListMenuRunsByPathAndGroupingNeedsAGroupingTheListOffers)
{
    step(QStringLiteral("listMenu"), QStringLiteral("Sort By>Alphabetically"));
    EXPECT_EQ(rowTitles(), (QStringList{"Bread", "Eggs", "Milk", "Milk"}));
    step(QStringLiteral("group"), QStringLiteral("date"));
    EXPECT_EQ(model->grouping().rawValue(), QStringLiteral("date"));
    // Names are compared exactly: "date" was accepted above, "Date" is refused. A refused name
    // must leave the earlier grouping in place, which is checked after both loops.
    for (const char* refused : {"nonsense", "list", "Date"}) {
        step(QStringLiteral("group"), argument(refused));
    }
    // A submenu alone, an unknown item at either level, an empty path and a path that goes on past
    // "Copy as Text" are all refused, each with its whole argument recorded.
    for (const char* refused : {"Sort By", "Sort By>Nothing", "Nothing", "", "Copy as Text>Anything"}) {
        step(QStringLiteral("listMenu"), argument(refused));
    }
    EXPECT_EQ(app::RunRecords::unhandledSteps(),
        (QStringList{"group:nonsense", "group:list", "group:Date", "listMenu:Sort By", "listMenu:Sort By>Nothing",
            "listMenu:Nothing", "listMenu:", "listMenu:Copy as Text>Anything"}));
    EXPECT_EQ(model->grouping().rawValue(), QStringLiteral("date"));

    // Comes last because it deletes the list that the steps above work on.
    step(QStringLiteral("listMenu"), QStringLiteral("Delete List…"));
    drainEvents();
    EXPECT_EQ(app::ScriptedConfirmation::confirmed(), QStringList{QStringLiteral("Delete “Groceries”?")});
    EXPECT_FALSE(app::ScriptedConfirmation::active());
}

// A responder that answers "run:" and enables it as told.
class Switch : public kit::Responder {
public:
    bool on = true;
    int runs = 0;
    bool handles(const QString& selector) const override { return selector == QStringLiteral("run:"); }
    bool validate(QAction*) override { return on; }
    void perform(const QString&, QAction*) override { ++runs; }
};

// Asks enabled() and perform() about the same item in turn; both must give the same answer.
TEST(StepMenus, AnItemRunsOnlyWhileItsResponderEnablesIt)
{
    Switch owner;
    QMenu menu;
    QAction* routed = menu.addAction(QStringLiteral("Run"));
    kit::ActionRouter::setSelector(routed, QStringLiteral("run:"));
    QAction* plain = menu.addAction(QStringLiteral("Plain"));
    menu.addSeparator();
    int fired = 0;
    auto* closure = new app::ClosureMenuItem(QStringLiteral("Closure"), [&] { ++fired; }, &menu);
    menu.addAction(closure);

    struct Case {
        QAction* item;
        bool on;
        bool runs;
    };
    // The routed item follows its responder: it runs with `on` true and is refused with `on`
    // false. The plain item has neither selector nor closure, so it is refused although the
    // responder is on. The closure item runs by itself.
    const Case cases[] = {{routed, true, true}, {routed, false, false}, {plain, true, false}, {closure, true, true}};
    for (const Case& c : cases) {
        owner.on = c.on;
        EXPECT_EQ(app::StepMenus::enabled(c.item, &owner, nullptr, nullptr), c.runs) << c.item->text().toStdString();
        EXPECT_EQ(app::StepMenus::perform(c.item, &owner, nullptr, nullptr), c.runs) << c.item->text().toStdString();
    }
    // Just the first case reaches the responder, and enabled() must not run anything. A count of 2
    // would mean that asking had already performed the item.
    EXPECT_EQ(owner.runs, 1);
    EXPECT_EQ(fired, 1);
    // A disabled closure item must be refused, so the count stays at 1.
    closure->setEnabled(false);
    EXPECT_FALSE(app::StepMenus::perform(closure, &owner, nullptr, nullptr));
    EXPECT_EQ(fired, 1);
    // Four entries were added and three titles come back, because the separator is left out.
    EXPECT_EQ(app::StepMenus::titles(menu), (QStringList{"Run", "Plain", "Closure"}));
}

TEST(ScriptedConfirmation, TheAnswerIsClearedAfterAnItemThatThrows)
{
    EXPECT_FALSE(app::ScriptedConfirmation::active());
    try {
        // The guard must be a named local. Unwinding destroys it before the handler is entered, so
        // the answer is already cleared when the last check runs.
        const app::ScriptedConfirmation yes;
        EXPECT_TRUE(app::ScriptedConfirmation::active());
        throw std::runtime_error("the item failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(app::ScriptedConfirmation::active());
}

} // namespace
} // namespace tf::testing
