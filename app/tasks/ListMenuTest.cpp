/*
 * Checks the list menu by building it afresh for a selection and comparing its titles as strings.
 * The fixture writes lists and memberships straight into the store, because the user's role
 * decides which items appear. Sorting and grouping are tested both ways: a stored value must show
 * as the checked item, and a picked item must end up stored under the selection's key.
 */
#include "app/shell/controls/GlassButton.h"
#include "app/tasks/TaskListViewController.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/Grouping.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/OrderEdits.h"
#include "kit/actions/ActionRouter.h"
#include "testing/app/TaskListFixture.h"
#include "testing/store/RecordMakers.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;

// Each item as its title, "> Title" for a submenu, "-" for a separator and
// " *" after a checked one.
QStringList described(const QMenu& menu)
{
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

// Looks only at the top level and gives null when no submenu has the title. The result belongs to
// `menu`, so the caller must keep that alive while using it.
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

    ListMenuOfPane()
    {
        inbox = addInbox(*model);
        putList(mine, QStringLiteral("owner"));
        putList(theirs, QStringLiteral("editor"));
        // The account is only an editor of this list, so a second membership gives it an owner,
        // u-bob.
        MembershipRecord owner = makeMembership(QStringLiteral("m-theirs-bob"), QStringLiteral("u-bob"), theirs);
        owner.role = QStringLiteral("owner");
        put(owner);
    }

    template <class R>
    void put(const R& record)
    {
        model->store().write([&](sql::Handle& h) {
            // Update first, insert when no row was there. That way put() works for new records and
            // for ones the store already holds.
            if (!RowCoding::update(h, record)) {
                RowCoding::insert(h, record);
            }
        });
    }
    void putList(const QString& id, const QString& role)
    {
        ListRecord list = makeList(id);
        // The title is the id, so a list is easy to recognise in a failure.
        list.title = id;
        put(list);
        MembershipRecord m = makeMembership(QStringLiteral("m-") + id, account.userID, id);
        m.role = role;
        put(m);
    }
    // makeListMenu hands over a bare pointer; the unique_ptr deletes the menu when the test is
    // done with it.
    std::unique_ptr<QMenu> menu() { return std::unique_ptr<QMenu>(pane->makeListMenu()); }
};

// One row for each kind of selection. The two shared lists differ only in the last item: the owner
// can delete, an editor can only leave. An empty row means that neither a menu item nor the menu
// button may show.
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
        {"a smart list groups only", Selection::smart(SmartList::Today), {"> Group By"}},
        {"Completed has none", Selection::smart(SmartList::Completed), {}},
        {"a search has none", Selection::search(QStringLiteral("milk")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.selection);
        // The temporary menu lives until the end of this statement, long enough for described() to
        // read it.
        EXPECT_EQ(described(*menu()), c.items);
        EXPECT_EQ(pane->menuButton()->isVisible(), !c.items.isEmpty()) << "the menu button shows only with a menu";
    }
}

// The same stored word reads differently by list: "manual" checks "Manual Order" in the Inbox but
// "My Own Order" in a list that also has a shared order.
TEST_F(ListMenuOfPane, SortByChecksTheStoredOrder)
{
    struct Case {
        const char* what;
        QString list;
        std::optional<QString> stored;
        QStringList items;
    };
    // The rows share one store, so the Inbox without a choice has to come before the rows that
    // store one for it.
    const Case cases[] = {
        {"the Inbox without a choice", inbox, std::nullopt, {"Manual Order *", "Alphabetically", "Newest First"}},
        {"the Inbox's own order counts as the shared one", inbox, QStringLiteral("manual"),
            {"Manual Order *", "Alphabetically", "Newest First"}},
        {"the Inbox alphabetically", inbox, QStringLiteral("alpha"), {"Manual Order", "Alphabetically *", "Newest First"}},
        {"a list in my own order", mine, QStringLiteral("manual"),
            {"Shared Order", "Alphabetically", "Newest First", "My Own Order *"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored) {
            model->engine().order().setSort(c.list, *c.stored);
        }
        show(Selection::list(c.list));
        // Held in a variable, because `sort` points into this menu.
        const std::unique_ptr<QMenu> shown = menu();
        const QMenu* sort = submenu(*shown, QStringLiteral("Sort By"));
        ASSERT_NE(sort, nullptr);
        EXPECT_EQ(described(*sort), c.items);
    }
}

TEST_F(ListMenuOfPane, GroupByIsStoredUnderTheSelectionsKey)
{
    show(Selection::smart(SmartList::Today));
    std::unique_ptr<QMenu> shown = menu();
    const QMenu* group = submenu(*shown, QStringLiteral("Group By"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(described(*group),
        (QStringList{"None *", "List", "Tag", "Date", "Person", "Agent", "Agent status"}));
    // Index 2 is "Tag" in the list just checked. Triggering the action takes the same way as a
    // choice by the user.
    group->actions().at(2)->trigger();
    drainEvents();
    // The key is checked first, since at() would throw on a missing one.
    ASSERT_TRUE(model->groupings().count(QStringLiteral("smart:today")));
    EXPECT_EQ(model->groupings().at(QStringLiteral("smart:today")), Grouping::tag);
    // A new menu is built, because the check mark has to come from the stored grouping and not
    // from the action triggered above.
    EXPECT_EQ(described(*submenu(*menu(), QStringLiteral("Group By"))).at(2), QStringLiteral("Tag *"));

    show(Selection::list(mine));
    shown = menu();
    // Inside a single list there is no "List" entry, as all rows would fall into one group.
    EXPECT_EQ(described(*submenu(*shown, QStringLiteral("Group By"))),
        (QStringList{"None *", "Tag", "Date", "Person", "Agent", "Agent status"}));
}

// Names must match exactly: "Date" with a capital, a leading blank, an empty string and a number
// are all refused. "none" is a real choice and is stored as ungrouped, which is not the same as
// having no entry.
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
        // pickGrouping reads the name from the action's represented object, so a bare QAction
        // without a menu is enough.
        kit::ActionRouter::setRepresentedObject(&item, c.named);
        // Emptied for each case, so a grouping found afterwards can only come from this pick.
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
