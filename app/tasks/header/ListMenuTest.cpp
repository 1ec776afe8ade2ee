/*
 * Checks the menu a pane builds for its current selection: which items it has, which choice is
 * ticked, what a choice stores and where Share leads. The fixture seeds lists that differ in how
 * the user belongs to them. The tests show a selection, build a menu and mostly compare it as a
 * list of strings. A menu is read as it was built, so after a change of selection or choice the
 * tests build another one before looking again.
 */
#include "app/history/HistoryWindowController.h"
#include "app/shell/DeferredWork.h"
#include "app/shell/PlainListReader.h"
#include "app/sharing/ShareTarget.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/views/controls/GlassButton.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/Grouping.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/OrderEdits.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/Popover.h"
#include "testing/app/TaskListFixture.h"
#include "testing/store/RecordMakers.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;

// Each item as its title, "> Title" for a submenu, "-" for a separator and
// " *" after a checked one.
QStringList described(const QMenu& menu)
{
    // Separators are tested first, then submenus, so only a plain item can carry the check mark: a
    // ticked "Tag" gives "Tag *". The result keeps the menu's order, so comparing it checks order
    // as well as content.
    QStringList out;
    for (const QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            out << QStringLiteral("-");
        } else if (item->menu()) {
            out << QStringLiteral("> ") + item->menu()->title();
        } else {
            out << kit::ActionRouter::title(item) + (item->isChecked() ? QStringLiteral(" *") : QString());
        }
    }
    return out;
}

// Finds a direct submenu by its exact title, without searching deeper. The result is null when
// there is none and points into `menu`, which has to stay alive while it is used.
const QMenu* submenu(const QMenu& menu, const QString& title)
{
    for (const QAction* item : menu.actions()) {
        if (item->menu() && item->menu()->title() == title) {
            return item->menu();
        }
    }
    return nullptr;
}

class ListMenuOfPane : public TaskListFixture {
protected:
    QString inbox;
    const QString mine = QStringLiteral("mine");
    const QString theirs = QStringLiteral("theirs");
    // In a shared folder the user is a member of, without a membership of
    // the list itself.
    const QString club = QStringLiteral("club");
    // A list whose memberships have not arrived.
    const QString strange = QStringLiteral("strange");
    // Stored only by the test that shares it, so the others run without it.
    const QString alone = QStringLiteral("alone");

    ListMenuOfPane()
    {
        inbox = addInbox(*model);
        putList(mine, QStringLiteral("owner"));
        putList(theirs, QStringLiteral("editor"));
        MembershipRecord owner = makeMembership(QStringLiteral("m-theirs-bob"), QStringLiteral("u-bob"), theirs);
        owner.role = QStringLiteral("owner");
        put(owner);
        // The folder id given here and the one in the folder membership below must match: that
        // pair is the only tie between the user and `club`.
        ListRecord inFolder = makeList(club, 5, QStringLiteral("f-club"));
        inFolder.title = club;
        put(inFolder);
        put(makeFolderMembership(QStringLiteral("fm-club"), account.userID, QStringLiteral("f-club")));
        ListRecord unknown = makeList(strange);
        unknown.title = strange;
        put(unknown);
    }

    template <class R>
    void put(const R& record)
    {
        // Inserts only when the update reports that it did not apply, so a record can be put again
        // under the same id.
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, record)) {
                RowCoding::insert(h, record);
            }
        });
    }
    void putList(const QString& id, const QString& role)
    {
        ListRecord list = makeList(id);
        list.title = id;
        put(list);
        MembershipRecord m = makeMembership(QStringLiteral("m-") + id, account.userID, id);
        m.role = role;
        put(m);
    }
    std::unique_ptr<QMenu> menu() { return std::unique_ptr<QMenu>(pane->makeListMenu()); }
};

// The last item follows the membership: an owner deletes, a member leaves, a member of the folder
// leaves the folder, and without a membership both the item and its separator are gone. Completed
// and a search give an empty menu, which must also hide the button.
TEST_F(ListMenuOfPane, SectionsAndItemsForEachSubject)
{
    struct Case {
        const char* what;
        Selection selection;
        QStringList items;
    };
    const Case cases[] = {
        {"the Inbox: no history, sharing or leaving", Selection::list(inbox),
            {"> Group By", "> Sort By", "-", "Copy as Text", "Share as Text\u2026"}},
        {"a list of mine is deleted", Selection::list(mine),
            {"> Group By", "> Sort By", "-", "Show History", "Share\u2026", "-", "Copy as Text", "Share as Text\u2026", "-",
                "Delete List\u2026"}},
        {"someone else's list is left", Selection::list(theirs),
            {"> Group By", "> Sort By", "-", "Show History", "Share\u2026", "-", "Copy as Text", "Share as Text\u2026", "-",
                "Leave List\u2026"}},
        {"a list of a shared folder leaves the folder", Selection::list(club),
            {"> Group By", "> Sort By", "-", "Show History", "Share\u2026", "-", "Copy as Text", "Share as Text\u2026", "-",
                "Leave Folder\u2026"}},
        {"without a membership there is nothing to leave", Selection::list(strange),
            {"> Group By", "> Sort By", "-", "Show History", "Share\u2026", "-", "Copy as Text", "Share as Text\u2026"}},
        {"a smart list groups only", Selection::smart(SmartList::Today), {"> Group By"}},
        {"Completed has none", Selection::smart(SmartList::Completed), {}},
        {"a search has none", Selection::search(QStringLiteral("milk")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.selection);
        const std::unique_ptr<QMenu> shown = menu();
        EXPECT_EQ(described(*shown), c.items);
        EXPECT_EQ(pane->menuButton()->isVisible(), !c.items.isEmpty()) << "the menu button shows only with a menu";
        // Delete and both kinds of Leave send the same selector; only the title differs between
        // them.
        for (const QAction* item : shown->actions()) {
            if (kit::ActionRouter::title(item).startsWith(QStringLiteral("Leave")) || kit::ActionRouter::title(item).startsWith(QStringLiteral("Delete"))) {
                EXPECT_EQ(kit::ActionRouter::selector(item), QStringLiteral("deleteOrLeaveList:"));
            }
        }
    }
}

// The rows share one model, and a row without a stored order writes nothing rather than clearing
// it. The Inbox without a choice must therefore come before the rows that set one. The Inbox ticks
// Manual Order for both "manual" and "shared", while other lists offer Shared Order and My Own
// Order apart.
TEST_F(ListMenuOfPane, SortByChecksTheStoredOrder)
{
    struct Case {
        const char* what;
        QString list;
        std::optional<QString> stored;
        QStringList items;
        // Past the length read apart, by hand, every to-do named.
        bool longByHand = false;
    };
    const Case cases[] = {
        {"the Inbox without a choice", inbox, std::nullopt, {"Manual Order *", "Alphabetically", "Newest First"}},
        {"the Inbox's own order counts as the shared one", inbox, QStringLiteral("manual"),
            {"Manual Order *", "Alphabetically", "Newest First"}},
        {"the Inbox alphabetically", inbox, QStringLiteral("alpha"), {"Manual Order", "Alphabetically *", "Newest First"}},
        {"the Inbox newest first", inbox, QStringLiteral("recent"), {"Manual Order", "Alphabetically", "Newest First *"}},
        {"the Inbox's stored shared order", inbox, QStringLiteral("shared"),
            {"Manual Order *", "Alphabetically", "Newest First"}},
        {"a list without a choice", theirs, std::nullopt,
            {"Shared Order *", "Alphabetically", "Newest First", "My Own Order"}},
        {"a list in my own order", mine, QStringLiteral("manual"),
            {"Shared Order", "Alphabetically", "Newest First", "My Own Order *"}},
        {"a long list in my own order while its whole is read", mine, std::nullopt,
            {"Shared Order", "Alphabetically", "Newest First", "My Own Order *"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored) {
            model->engine().order().setSort(c.list, *c.stored);
        }
        if (c.longByHand) {
            QStringList named;
            model->store().write([&](sql::Handle& h) {
                // Runs up to and including `longFrom`, so it makes one to-do more than that
                // number: a value of 3 would give four.
                for (int i = 0; i <= static_cast<int>(app::PlainListReader::longFrom); ++i) {
                    named.append(QStringLiteral("t-long-%1").arg(i));
                    RowCoding::insert(h, makeTask(named.back(), mine));
                }
            });
            model->engine().order().writeListPreference(mine, QStringLiteral("manual"), named);
        }
        show(Selection::list(c.list));
        // Checked before the menu is built: had the reading already finished, the row would pass
        // without testing the early menu.
        if (c.longByHand) {
            EXPECT_GT(app::DeferredWork::shared().pending(), 0) << "the whole is still being read";
        }
        const std::unique_ptr<QMenu> shown = menu();
        const QMenu* sort = submenu(*shown, QStringLiteral("Sort By"));
        ASSERT_NE(sort, nullptr);
        EXPECT_EQ(described(*sort), c.items);
    }
}

// Picks a grouping for a smart list and then for an ordinary one, and checks that both are kept.
// The keys begin with the kind of selection, "smart:today" and "list:mine", so one choice does not
// overwrite the other.
TEST_F(ListMenuOfPane, GroupByIsStoredUnderTheSelectionsKey)
{
    show(Selection::smart(SmartList::Today));
    std::unique_ptr<QMenu> shown = menu();
    const QMenu* group = submenu(*shown, QStringLiteral("Group By"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(described(*group),
        (QStringList{"None *", "List", "Tag", "Date", "Person", "Agent", "Agent status"}));
    // Positions count from zero in the items just compared, so 2 is Tag. An ordinary list's menu
    // leaves out List, which makes 3 Person further down.
    group->actions().at(2)->trigger();
    drainEvents();
    // `at` throws for a missing key, so the entry's presence is asserted first.
    ASSERT_TRUE(model->groupings().count(QStringLiteral("smart:today")));
    EXPECT_EQ(model->groupings().at(QStringLiteral("smart:today")), Grouping::tag);
    // The tick is read from a new menu, which lives until the comparison is done.
    EXPECT_EQ(described(*submenu(*menu(), QStringLiteral("Group By"))).at(2), QStringLiteral("Tag *"));

    show(Selection::list(mine));
    // Replacing the menu destroys the earlier one, so `group` must not be used from here on.
    shown = menu();
    EXPECT_EQ(described(*submenu(*shown, QStringLiteral("Group By"))),
        (QStringList{"None *", "Tag", "Date", "Person", "Agent", "Agent status"}));
    submenu(*shown, QStringLiteral("Group By"))->actions().at(3)->trigger();
    drainEvents();
    ASSERT_TRUE(model->groupings().count(QStringLiteral("list:") + mine));
    EXPECT_EQ(model->groupings().at(QStringLiteral("list:") + mine), Grouping::person);
    EXPECT_EQ(model->groupings().at(QStringLiteral("smart:today")), Grouping::tag) << "each selection keeps its own";

    show(Selection::smart(SmartList::Agents));
    shown = menu();
    // No grouping was stored for this selection, yet one is ticked: the default is Agent status,
    // and the items come in another order with None last.
    EXPECT_EQ(described(*submenu(*shown, QStringLiteral("Group By"))),
        (QStringList{"Agent status *", "Agent", "List", "Date", "Person", "Tag", "None"}))
        << "the Agents list groups by status until told otherwise";
}

// The facts are the menu as flat text: a submenu's title, then its choices as "Title>Choice" with
// a tick on the current one. The grouping is left unset here and so reads as None.
TEST_F(ListMenuOfPane, FactsNameEachItemAndTheChoicesOfItsSubmenus)
{
    model->engine().order().setSort(inbox, QStringLiteral("manual"));
    show(Selection::list(inbox));
    EXPECT_EQ(pane->listMenuFacts(),
        (QStringList{"Group By", "Group By>None \u2713", "Group By>Tag", "Group By>Date", "Group By>Person",
            "Group By>Agent", "Group By>Agent status", "Sort By", "Sort By>Manual Order \u2713", "Sort By>Alphabetically",
            "Sort By>Newest First", "-", "Copy as Text", "Share as Text\u2026"}));
    show(Selection::smart(SmartList::Completed));
    EXPECT_EQ(pane->listMenuFacts(), QStringList()) << "no menu button, no facts";
}

TEST_F(ListMenuOfPane, OpeningClosesAnAttachedHistoryPopoverButNotATornOffOne)
{
    show(Selection::list(mine));
    kit::Popover attached(new QLabel(QStringLiteral("History")));
    attached.showRelativeTo(pane->menuButton());
    app::HistoryWindowController::setShownPopover(&attached);
    drainEvents();
    ASSERT_TRUE(attached.isShown());
    pane->showListMenu(pane->menuButton());
    drainEvents();
    EXPECT_FALSE(attached.isShown()) << "the attached history closes first";
    ASSERT_NE(pane->openListMenu(), nullptr);
    EXPECT_TRUE(pane->openListMenu()->isVisible());
    pane->openListMenu()->close();

    kit::Popover torn(new QLabel(QStringLiteral("History")));
    torn.showRelativeTo(pane->menuButton());
    app::HistoryWindowController::setShownPopover(&torn);
    QPointer<QWidget> window;
    // Connected before `detach` so that the signal is not missed. The guarded pointer turns null
    // if the window is deleted, so the assertion below also covers a window that did not outlast
    // the events.
    QObject::connect(&torn, &kit::Popover::detached, [&](QWidget* w) { window = w; });
    ASSERT_TRUE(torn.detach());
    drainEvents();
    ASSERT_NE(window, nullptr);
    pane->showListMenu(pane->menuButton());
    drainEvents();
    EXPECT_TRUE(window->isVisible()) << "a history in a window of its own stays open";
    pane->openListMenu()->close();
    delete window.data();
    // The registered pointer outlives this test, and `torn` is about to go out of scope, so it is
    // cleared before it dangles.
    app::HistoryWindowController::setShownPopover(nullptr);
}

// Share in the header and in the list menu reach the sidebar's sharing
// through the main window.
TEST_F(ListMenuOfPane, ShareGoesThroughTheMainWindowToTheSidebar)
{
    putList(alone, QStringLiteral("owner"));
    // Declared before the controller so that it outlives it: locals are destroyed in reverse
    // order, and the options hold the router's address.
    kit::ActionRouter router;
    app::MainWindowController::Options o = options();
    o.router = &router;
    auto controller = std::make_unique<app::MainWindowController>(*model, o);
    controller->showWindow();
    std::vector<QString> opened;
    // Notes what the sidebar was asked to share: the list's id, or "folder" for a target without a
    // list record.
    controller->sidebar()->setSharingOpener([&](const app::ShareTarget& target) {
        opened.push_back(target.listRecord() ? target.listRecord()->id : QStringLiteral("folder"));
    });
    model->setSelection(Selection::list(alone));
    drainEvents();
    app::TaskListViewController& tasks = *controller->tasks();
    // The keyboard stays in the sidebar, where the list was picked.
    controller->sidebar()->setFocus();
    drainEvents();
    ASSERT_TRUE(tasks.shareButton()->isVisible()) << "a list nobody else is in offers Share";
    EXPECT_TRUE(tasks.shareButton()->isEnabled());
    EXPECT_TRUE(tasks.menuButton()->isEnabled());
    QTest::mouseClick(tasks.shareButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(opened, std::vector<QString>{alone});

    const std::unique_ptr<QMenu> shown(tasks.makeListMenu());
    for (QAction* item : shown->actions()) {
        // The whole title is compared, since "Share as Text…" also begins with Share.
        if (kit::ActionRouter::title(item) == QStringLiteral("Share\u2026")) {
            item->trigger();
        }
    }
    drainEvents();
    EXPECT_EQ(opened, (std::vector<QString>{alone, alone}));

    model->setSelection(Selection::list(inbox));
    drainEvents();
    // Called directly, because the Inbox's menu has no Share item to trigger. The count staying at
    // 2 shows that the call opens nothing.
    tasks.shareCurrentList();
    drainEvents();
    EXPECT_EQ(opened.size(), 2u) << "the Inbox is not shared";

    // The fixture's own pane is in a plain window: nothing to reach.
    show(Selection::list(alone));
    pane->shareCurrentList();
    drainEvents();
    EXPECT_EQ(opened.size(), 2u);
}

// Calls the handler with hand-made items. Names must match exactly: a capital letter, a leading
// space or a number leaves the groupings empty. "none" differs, as it stores an ungrouped entry
// instead of leaving the key out.
TEST_F(ListMenuOfPane, AGroupingNamedWronglyChangesNothing)
{
    show(Selection::smart(SmartList::Today));
    struct Case {
        QVariant named;
        std::optional<Grouping> stored;
    };
    const Case cases[] = {
        {QStringLiteral("Date"), std::nullopt},
        {QStringLiteral(" date"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {42, std::nullopt},
        {QStringLiteral("none"), Grouping::ungrouped},
        {QStringLiteral("status"), Grouping::status},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.toString().toStdString());
        QAction item;
        kit::ActionRouter::setRepresentedObject(&item, c.named);
        // Cleared for each case, so an entry left by an earlier name cannot pass for this one's.
        model->setGroupings({});
        pane->pickGrouping(&item);
        if (c.stored) {
            ASSERT_TRUE(model->groupings().count(QStringLiteral("smart:today")));
            EXPECT_EQ(model->groupings().at(QStringLiteral("smart:today")), *c.stored);
        } else {
            EXPECT_TRUE(model->groupings().empty());
        }
    }
}

} // namespace
} // namespace tf::testing
