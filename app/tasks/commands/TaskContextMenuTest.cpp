/*
 * Opens the to-do table's context menu on a small list and checks its targets, ring, items,
 * submenus and commands, then the titles and ticks that validation gives to main menu items. A
 * shared fixture fills one list with four to-dos, and the tests refer to them by position. Menus
 * are opened through withMenu, whose callback sees the menu while it is open; checks after it see
 * the state once the menu has closed. Several tests build up state from step to step, so the order
 * of their steps matters.
 */
#include "app/tasks/commands/TaskActions.h"

#include "app/tasks/cells/TaskRowView.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/MenuInk.h"
#include "testing/app/TaskActionsFixture.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;
using app::Selection;
using app::TaskActions;

namespace {

// Starts each test with the list "Groceries" shown, holding four plain to-dos. ids keeps them in
// creation order: 0 Milk, 1 Bread, 2 Eggs, 3 Jam. A position in ids is not a table row; rowOf
// turns an id into its row.
class TaskContextMenu : public TaskActionsFixture {
protected:
    QString groceries;
    QStringList ids;

    TaskContextMenu()
    {
        groceries = list(QStringLiteral("Groceries"));
        for (const char* title : {"Milk", "Bread", "Eggs", "Jam"}) {
            ids.append(task(groceries, QString::fromLatin1(title)));
        }
        show(Selection::list(groceries));
    }

    // Ids for positions in creation order: {0, 1} gives Milk and Bread.
    QStringList idsOf(std::initializer_list<int> which) const
    {
        QStringList out;
        for (int i : which) {
            out.append(ids[i]);
        }
        return out;
    }
    // Changes the kind as well as the address, so the record stops counting as a to-do and the
    // menu offers to turn it back into one.
    void makeLink(const QString& id, const QString& url)
    {
        model->engine().tasks().updateTask(id, [&](TaskRecord& t) {
            t.setKind(TaskRecord::Kind::link);
            t.url = url;
        });
    }
    // Asks the row's view, not the pane, so it shows that the ring id reached the drawn row. A row
    // without a TaskRowView counts as not ringed.
    bool ringDrawnOn(const QString& id) const
    {
        auto* card = qobject_cast<app::TaskRowView*>(table().widgetForRow(rowOf(id)));
        return card && card->menuTarget();
    }
    // The items of the menu opened on `row`, with those of one submenu.
    QStringList menuAt(int row, const QString& open = {})
    {
        QStringList out;
        withMenu(row, [&](QMenu& menu) {
            out = items(menu);
            // With no name given, just the top menu is listed. Emitting aboutToShow stands in for
            // the user opening the submenu and runs the validation that watchMenu attached to it.
            if (QMenu* sub = open.isEmpty() ? nullptr : submenu(menu, open)) {
                emit sub->aboutToShow();
                // The bracketed name marks where the submenu begins, so a caller can cut off what
                // comes before it.
                out.append(QStringLiteral("[") + open + QStringLiteral("]"));
                out += items(*sub);
            }
        });
        return out;
    }
};

// Goes through each branch of menuTargets with a real menu, checking the targets, the selection
// left behind and the ring, both while the menu is open and after it closes.
TEST_F(TaskContextMenu, TargetsFollowTheClickAndTheSelection)
{
    struct Case {
        const char* what;
        std::vector<int> selected;
        int clicked; // -1: below the rows
        std::vector<int> targets;
        // Differs from selected in one case, where a single selected row gives way to the clicked
        // one.
        std::vector<int> selectedAfter;
        // A position in ids, like the other numbers here; empty means that no row is ringed.
        std::optional<int> ring;
    };
    const Case cases[] = {
        {"on a selected row of three", {0, 1, 2}, 0, {0, 1, 2}, {0, 1, 2}, std::nullopt},
        {"on another row, one selected", {0}, 2, {2}, {2}, std::nullopt},
        {"on another row, two selected", {0, 1}, 2, {2}, {0, 1}, 2},
        {"on a row, none selected", {}, 3, {3}, {}, 3},
        {"below the rows, two selected", {0, 1}, -1, {0, 1}, {0, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        QStringList selected;
        for (int i : c.selected) {
            selected.append(ids[i]);
        }
        select(selected);
        std::optional<QString> ringWhileOpen;
        bool drawn = false;
        // The ring has to be read inside the callback, because closing the menu clears it. The
        // position is mapped to a row, and -1 is passed on as it is.
        withMenu(c.clicked < 0 ? -1 : rowOf(ids[c.clicked]), [&](QMenu&) {
            ringWhileOpen = pane->menuRingID();
            drawn = ringWhileOpen && ringDrawnOn(*ringWhileOpen);
        });
        QStringList targets, after;
        for (int i : c.targets) {
            targets.append(ids[i]);
        }
        for (int i : c.selectedAfter) {
            after.append(ids[i]);
        }
        // Read after the menu has closed, so it also shows that the targets outlive it. The
        // "<unset>" fallback tells targets that were never set from an empty list.
        EXPECT_EQ(actions().menuTargetIDs().value_or(QStringList{"<unset>"}), targets) << c.what;
        EXPECT_EQ(model->selectedTaskIDs(), after) << c.what;
        EXPECT_EQ(ringWhileOpen, c.ring ? std::optional(ids[*c.ring]) : std::nullopt) << c.what;
        EXPECT_EQ(drawn, c.ring.has_value()) << c.what << ": the ringed row draws it";
        EXPECT_EQ(pane->menuRingID(), std::nullopt) << c.what << ": closing drops the ring";
        // The row must stop drawing the ring too, not just the pane forget its id.
        if (c.ring) {
            EXPECT_FALSE(ringDrawnOn(ids[*c.ring])) << c.what;
        }
    }

    // With nothing selected and no row clicked there are no items, so the callback must not run.
    // The targets are still set, to an empty list.
    select({});
    withMenu(-1, [](QMenu&) { ADD_FAILURE() << "nothing to act on: no menu"; });
    EXPECT_EQ(actions().menuTargetIDs(), QStringList{});
}

// The same command takes its rows from the place it was chosen: the menu's targets for a context
// menu item, submenus included, and the selection for a main menu item.
TEST_F(TaskContextMenu, AnItemActsOnTheMenusRowsAndTheMainMenuOnTheSelection)
{
    select(idsOf({0, 1}));
    // Eggs lies outside the selection of Milk and Bread, so it alone is starred and the selection
    // stays.
    withMenu(rowOf(ids[2]), [&](QMenu& menu) { choose(menu, QStringLiteral("Star")); });
    const auto starred = [&] {
        QStringList out;
        for (const QString& id : ids) {
            if (model->task(id)->starred) {
                out.append(model->task(id)->title);
            }
        }
        return out;
    };
    EXPECT_EQ(starred(), QStringList{"Eggs"});
    EXPECT_EQ(model->selectedTaskIDs(), idsOf({0, 1}));

    // The same command from the main menu, with the menu's targets still
    // remembered, takes the selection.
    auto item = mainItem(QStringLiteral("Star"), QStringLiteral("toggleStarred:"));
    // Milk and Bread become starred and Eggs keeps its star. Had the remembered menu targets been
    // used, Eggs would have lost it.
    run(QStringLiteral("toggleStarred:"), item.get());
    EXPECT_EQ(starred(), (QStringList{"Milk", "Bread", "Eggs"}));

    // A submenu's item counts as the menu's.
    const QString other = list(QStringLiteral("Hardware"));
    changed();
    withMenu(rowOf(ids[3]), [&](QMenu& menu) {
        QMenu* move = submenu(menu, QStringLiteral("Move to List"));
        // A failed ASSERT inside a lambda leaves just the lambda; the expectations after withMenu
        // still run.
        ASSERT_NE(move, nullptr);
        choose(*move, QStringLiteral("Hardware"));
    });
    EXPECT_EQ(model->task(ids[3])->listID, other);
    // Milk is selected but Jam was clicked, so Milk stays in its list.
    EXPECT_EQ(model->task(ids[0])->listID, groceries);
}

// Compares whole menus, separators included, for different targets. Records changed in one step
// keep their changes in the later ones: Bread stays dated and Milk stays a link.
TEST_F(TaskContextMenu, ItemsFollowWhatTheTargetsAre)
{
    const QString weekend = list(QStringLiteral("Weekend & Garden"));
    const QString inbox = addInbox(*model);
    model->engine().tasks().updateTask(ids[1], [](TaskRecord& t) { t.dueDate = QStringLiteral("2024-03-05"); });
    // Two tags here and one of them again on the next record, to show that the menu lists the tags
    // of several targets sorted and without repeats.
    model->engine().tasks().updateTask(ids[2], [](TaskRecord& t) { t.title = QStringLiteral("Eggs #milk and #eggs"); });
    model->engine().tasks().updateTask(ids[3], [](TaskRecord& t) { t.title = QStringLiteral("Jam #milk"); });
    changed();

    // In the sidebar's order; the list they are in is offered too.
    const QStringList lists{"[Move to List]", "Groceries", "Inbox", "Weekend & Garden"};
    // Takes the head by value, so plainToDo itself is left as it was.
    const auto with = [](QStringList head, const QStringList& tail) {
        head += tail;
        return head;
    };
    const QStringList plainToDo{"Complete", "Star", "—", "Due Today", "Due Tomorrow", "Assign To >", "—",
        "Move to List >", "Copy", "Copy Link", "—", "Delete"};
    EXPECT_EQ(menuAt(rowOf(ids[0]), QStringLiteral("Move to List")), with(plainToDo, lists)) << "one plain to-do";
    withMenu(rowOf(ids[0]), [&](QMenu& menu) {
        const QAction* garden = item(*submenu(menu, QStringLiteral("Move to List")), QStringLiteral("Weekend & Garden"));
        ASSERT_NE(garden, nullptr);
        // Qt reads a single "&" in an action's text as a mnemonic, so the stored text doubles it
        // and one is drawn.
        EXPECT_EQ(garden->text(), QStringLiteral("Weekend && Garden")) << "a list's \"&\" is no mnemonic";
    });

    EXPECT_EQ(menuAt(rowOf(ids[1])), (QStringList{"Complete", "Star", "—", "Due Today", "Due Tomorrow",
                                         "Remove Due Date", "Assign To >", "—", "Move to List >", "Copy",
                                         "Copy Link", "—", "Delete"}))
        << "a dated to-do";

    select(idsOf({2, 3}));
    EXPECT_EQ(menuAt(rowOf(ids[2])), (QStringList{"Complete", "Star", "—", "Due Today", "Due Tomorrow",
                                         "Assign To >", "—", "Move to List >", "Copy", "Copy Link",
                                         "Search #eggs", "Search #milk", "—", "Delete 2 To-Dos"}))
        << "tags of both, each once, in order";

    makeLink(ids[0], QStringLiteral("https://example.com/a"));
    changed();
    // One of the two targets is no to-do: "Turn Into To-do" is singular, "Complete" remains for
    // the other, and the delete title counts items.
    select(idsOf({0, 3}));
    EXPECT_EQ(menuAt(rowOf(ids[0])), (QStringList{"Turn Into To-do", "—", "Complete", "Star", "—", "Due Today",
                                         "Due Tomorrow", "Assign To >", "—", "Move to List >", "Copy",
                                         "Copy Link", "Search #milk", "—", "Delete 2 Items"}))
        << "a link and a to-do";

    // With no selection the clicked link is the sole target. No to-do is left to complete, and a
    // single web link brings in "Refresh Link Details".
    select({});
    EXPECT_EQ(menuAt(rowOf(ids[0])), (QStringList{"Turn Into To-do", "—", "Star", "—", "Due Today", "Due Tomorrow",
                                         "Assign To >", "—", "Move to List >", "Copy", "Copy Link",
                                         "Refresh Link Details", "—", "Delete"}))
        << "a single web link";
    makeLink(ids[3], QStringLiteral("http://example.com/b"));
    changed();
    select(idsOf({0, 3}));
    // Both targets are web links now, but refreshing is offered for exactly one target.
    EXPECT_FALSE(menuAt(rowOf(ids[0])).contains(QStringLiteral("Refresh Link Details"))) << "two web links";

    // Starred to-dos of two lists, as the starred smart list shows them.
    const QString elsewhere = task(weekend, QStringLiteral("Rake"), true);
    // Bread still has the due date given above, which is why "Remove Due Date" appears below; both
    // targets being starred gives "Unstar".
    model->setStarred({ids[1]}, true);
    show(Selection::smart(SmartList::Starred));
    select({ids[1], elsewhere});
    EXPECT_EQ(menuAt(rowOf(elsewhere)), (QStringList{"Complete", "Unstar", "—", "Due Today", "Due Tomorrow",
                                            "Remove Due Date", "—", "Move to List >", "Copy", "Copy Link",
                                            "—", "Delete 2 To-Dos"}))
        << "two lists: no Assign To, its separator stays";
    (void)inbox;
}

// Follows the submenu through a shared assignee, a mixed one and none, then assigns and unassigns
// through it.
TEST_F(TaskContextMenu, AssignToChecksTheCommonAssigneeAndOffersUnassign)
{
    const QString me = account.userID;
    // The signed-in user gets a name and owns an agent, so the submenu has one choice without an
    // owner and one with.
    model->store().write([&](sql::Handle& h) {
        UserRecord ann = makeUser(me);
        ann.name = QStringLiteral("Ann Lee");
        RowCoding::insert(h, ann);
        UserRecord agent = makeUser(QStringLiteral("u-scout"));
        agent.name = QStringLiteral("Scout");
        agent.kind = QStringLiteral("agent");
        agent.ownerID = me;
        RowCoding::insert(h, agent);
    });
    changed();
    model->engine().tasks().updateTask(ids[0], [](TaskRecord& t) { t.assigneeID = QStringLiteral("u-scout"); });
    model->engine().tasks().updateTask(ids[1], [](TaskRecord& t) { t.assigneeID = QStringLiteral("u-scout"); });
    changed();

    select(idsOf({0, 1}));
    QStringList both = menuAt(rowOf(ids[0]), QStringLiteral("Assign To"));
    // Drops the items of the menu itself, so that the comparison covers the submenu alone.
    both.erase(both.begin(), both.begin() + both.indexOf(QStringLiteral("[Assign To]")));
    EXPECT_EQ(both, (QStringList{"[Assign To]", "Me", "Scout Ann \u2713", "—", "Unassign"}))
        << "the agent's owner after its name";
    withMenu(rowOf(ids[0]), [&](QMenu& menu) {
        QMenu* sub = submenu(menu, QStringLiteral("Assign To"));
        ASSERT_NE(sub, nullptr);
        emit sub->aboutToShow();
        std::optional<QString> tail;
        for (const QAction* item : sub->actions()) {
            // Matches the start of the title, because the owner's name follows the agent's in the
            // same text.
            if (item->text().startsWith(QStringLiteral("Scout"))) {
                tail = kit::MenuInk::tailOf(*item);
            }
        }
        EXPECT_EQ(tail, QStringLiteral("Ann")) << "the owner drawn in the quieter colour";
    });

    // Milk is assigned and Eggs is not: no choice gets a tick, yet "Unassign" is offered because
    // one target has an assignee.
    select(idsOf({0, 2}));
    QStringList mixed = menuAt(rowOf(ids[0]), QStringLiteral("Assign To"));
    mixed.erase(mixed.begin(), mixed.begin() + mixed.indexOf(QStringLiteral("[Assign To]")));
    EXPECT_EQ(mixed, (QStringList{"[Assign To]", "Me", "Scout Ann", "—", "Unassign"}));

    select({ids[2]});
    QStringList none = menuAt(rowOf(ids[2]), QStringLiteral("Assign To"));
    none.erase(none.begin(), none.begin() + none.indexOf(QStringLiteral("[Assign To]")));
    // With no assignee among the targets, "Unassign" and its separator are both left out.
    EXPECT_EQ(none, (QStringList{"[Assign To]", "Me", "Scout Ann"}));

    // The click falls on a selected row, so both to-dos lose their assignee.
    select(idsOf({0, 1}));
    withMenu(rowOf(ids[0]), [&](QMenu& menu) { choose(*submenu(menu, QStringLiteral("Assign To")), QStringLiteral("Unassign")); });
    EXPECT_EQ(model->task(ids[0])->assigneeID, std::nullopt);
    EXPECT_EQ(model->task(ids[1])->assigneeID, std::nullopt);
    // On a row outside a selection of two: that row alone.
    withMenu(rowOf(ids[2]), [&](QMenu& menu) { choose(*submenu(menu, QStringLiteral("Assign To")), QStringLiteral("Me")); });
    EXPECT_EQ(model->task(ids[0])->assigneeID, std::nullopt);
    EXPECT_EQ(model->task(ids[1])->assigneeID, std::nullopt);
    // Eggs was clicked outside the selection of Milk and Bread, so the choice reaches it and
    // leaves those two unassigned.
    EXPECT_EQ(model->task(ids[2])->assigneeID, me);
}

// Validates main menu items one by one in a prepared state and checks four results: enabled,
// title, tick and visibility.
TEST_F(TaskContextMenu, MenuTitlesFollowValidation)
{
    const QString inbox = addInbox(*model);
    // Starred here so that the toggleStarred: case finds all three selected to-dos starred and
    // reads "Unstar".
    model->setStarred(idsOf({0, 1, 2}), true);
    drainEvents();
    struct Case {
        const char* what;
        // Run inside the loop, just before its own case is checked, not while the table is built.
        std::function<void()> setUp;
        QString selector;
        QVariant value;
        bool enabled;
        QString title;
        bool checked;
        bool visible;
    };
    // Builds a setup step to be run later, so the id and the sort are captured by value: the
    // parameters are gone by then.
    const auto inList = [&](const QString& id, std::optional<QString> sort = std::nullopt) {
        return [this, id, sort] {
            show(Selection::list(id));
            if (sort) {
                // A stored sort lasts into later cases. The two "none stored" cases therefore come
                // before the one that stores manual for the same list.
                model->engine().order().setSort(id, *sort);
            }
            select(idsOf({0, 1, 2}));
        };
    };
    const Case cases[] = {
        {"three starred", inList(groceries), "toggleStarred:", {}, true, "Unstar", false, true},
        {"one open", inList(groceries), "toggleCompleted:", {}, true, "Complete", false, true},
        {"no date among them", inList(groceries), "removeDueDate:", {}, false, "Remove Due Date", false, true},
        {"a list's text", inList(groceries), "copyListAsText:", {}, true, "Copy List as Text", false, true},
        {"a smart list's text", [&] { show(Selection::smart(SmartList::Today)); }, "copyListAsText:", {}, false,
            "Copy List as Text", false, true},
        {"shared order, none stored", inList(groceries), "setSort:", QStringLiteral("shared"), true, "Shared Order", true, true},
        {"manual order, none stored", inList(groceries), "setSort:", QStringLiteral("manual"), true, "Manual", false, true},
        {"manual stored", inList(groceries, QStringLiteral("manual")), "setSort:", QStringLiteral("manual"), true,
            "Manual", true, true},
        {"the inbox, manual stored", inList(inbox, QStringLiteral("manual")), "setSort:", QStringLiteral("shared"),
            true, "Manual Order", true, true},
        {"the inbox's manual item", inList(inbox, QStringLiteral("shared")), "setSort:", QStringLiteral("manual"), true, "Manual", false, false},
        {"sort with a smart list", [&] { show(Selection::smart(SmartList::Today)); }, "setSort:",
            QStringLiteral("shared"), false, "Shared Order", true, true},
        {"completed shown", [&] { setShowCompleted(true); }, "toggleShowCompleted:", {}, true,
            "Hide Completed To-Dos", false, true},
    };
    for (const Case& c : cases) {
        // Puts the setting back before each case, so that only a case that turns it on sees
        // completed to-dos shown.
        setShowCompleted(false);
        c.setUp();
        drainEvents();
        // Sort items all start as "Manual". validateSort retitles the shared item alone, so the
        // manual cases expect that title unchanged while the shared ones expect "Shared Order" or
        // "Manual Order".
        auto made = mainItem(c.selector == QStringLiteral("setSort:") ? QStringLiteral("Manual") : QString(), c.selector, c.value);
        if (c.selector != QStringLiteral("setSort:")) {
            // Other items start with the title they should end with, except that "Unstar" starts
            // as "Star" and has to be changed by validation.
            kit::ActionRouter::setTitle(made.get(), c.title == "Unstar" ? QStringLiteral("Star") : c.title);
        }
        EXPECT_EQ(pane->validate(made.get()), c.enabled) << c.what;
        EXPECT_EQ(kit::ActionRouter::title(made.get()), c.title) << c.what;
        // A smart list has no stored sort to read, so its shared item is ticked by default
        // although it is disabled.
        EXPECT_EQ(made->isChecked(), c.checked) << c.what;
        EXPECT_EQ(made->isVisible(), c.visible) << c.what;
    }
}

// Takes away one condition at a time: first the target list, then the text.
TEST_F(TaskContextMenu, PasteNeedsATargetListAndText)
{
    auto paste = mainItem(QStringLiteral("Paste"), QStringLiteral("paste:"));
    show(Selection::smart(SmartList::Today));
    app::ProgramPasteboard::shared().setText(QStringLiteral("Milk"));
    // There is text on the pasteboard, so the missing target list alone disables the item.
    EXPECT_FALSE(pane->validate(paste.get())) << "no inbox to put it in";
    show(Selection::list(groceries));
    EXPECT_TRUE(pane->validate(paste.get()));
    app::ProgramPasteboard::shared().clear();
    // The list is still shown here, which leaves the cleared pasteboard as the one reason.
    EXPECT_FALSE(pane->validate(paste.get())) << "no text";
}

// Calls deleteTitle directly, without a menu. A single record reads "Delete" for a to-do and a
// page alike; from two on, the number and the mix of kinds decide.
TEST_F(TaskContextMenu, DeleteTitlesCountRecordsAndKinds)
{
    using Kind = TaskRecord::Kind;
    struct Case {
        std::vector<Kind> kinds;
        QString title;
    };
    const Case cases[] = {
        {{Kind::todo}, "Delete"},
        {{Kind::page}, "Delete"},
        {{Kind::todo, Kind::todo, Kind::todo}, "Delete 3 To-Dos"},
        {{Kind::todo, Kind::file}, "Delete 2 Items"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaskActions::deleteTitle(c.kinds), c.title);
    }
}

} // namespace
