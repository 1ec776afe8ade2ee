// The sidebar's context menu over records in the store: exact titles,
// separators and submenus for every kind of row, by the rights the user
// holds.

#include "app/sharing/ClosureMenuItem.h"
#include "app/sidebar/SidebarMove.h"
#include "kit/actions/ActionRouter.h"
#include "testing/app/SidebarFixture.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// A menu as a person reads it: "-" for a separator, a submenu as its title
// with its entries in brackets.
QStringList describe(const QMenu& menu)
{
    // Separators are told apart first, then submenus, then items that know their own plain title;
    // whatever is left goes through the router. A submenu is described by the same function, so it
    // reads "Move to Folder [Home & Garden, Work]".
    QStringList out;
    for (QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            out << QStringLiteral("-");
        } else if (item->menu()) {
            out << item->text() + QStringLiteral(" [") + describe(*item->menu()).join(QStringLiteral(", ")) + QLatin1Char(']');
        } else if (auto* closure = qobject_cast<app::ClosureMenuItem*>(item)) {
            out << closure->plainTitle();
        } else {
            // The action's own text doubles an ampersand to keep it from marking a mnemonic; the
            // router's title gives it back single, as the expected strings have it.
            out << kit::ActionRouter::title(item);
        }
    }
    return out;
}

class SidebarMenu : public SidebarFixture {
protected:
    // Kept in the fixture so that a test can look into the actions after menuFor returns. It is
    // filled many times over, so the expected strings hold only if each filling replaces the last.
    QMenu menu;

    void SetUp() override
    {
        addInbox(*model);
        putEveryKindOfRow();
        show();
    }

    // The menu's items joined by "|".
    std::string menuFor(const std::optional<QString>& key)
    {
        if (!key) {
            sidebar->fillMenu(menu, std::nullopt);
            return describe(menu).join(QLatin1Char('|')).toStdString();
        }
        const app::SidebarNode* node = sidebar->node(*key);
        if (!node) {
            // No expected string looks like this, so a missing row fails the comparison and names
            // its key, and the null node is not followed.
            return "no row " + key->toStdString();
        }
        return menuForNode(*node);
    }
    std::string menuForNode(const app::SidebarNode& node)
    {
        sidebar->fillMenu(menu, node);
        return describe(menu).join(QLatin1Char('|')).toStdString();
    }
    // Wraps a record in a node of its own, so a list can be tried without being in the store or
    // having a row.
    std::string menuForList(const ListRecord& list)
    {
        app::SidebarNode node;
        node.kind = app::SidebarNode::List{list};
        node.title = list.title;
        return menuForNode(node);
    }
};

// The seven entries at the start of every list's menu, up to and including the second separator. A
// std::string, so that the cases can add their endings with +.
const std::string head = "Open in New Window|-|Rename…|Duplicate|Show History…|Share…|-";

TEST_F(SidebarMenu, EachRowOffersWhatItsKindAndTheUsersRightsAllow)
{
    struct Case {
        std::optional<QString> key;
        std::string expected;
    };
    // The strings follow the menu's actions, not its drawing. For rota the head's last "-" is
    // followed by another; QMenu by default draws neighbouring separators as one.
    const Case cases[] = {
        {std::nullopt, "New List|New Folder|New Shared Folder"},
        {"list:inbox-u-ann", ""},
        {"smart:today", ""},
        {"header:lists", ""},
        {"list:groceries", head + "|Move to Folder [Home & Garden, Work]|Move to Shared Folder [Club, Team]|-|Delete List…"},
        // Its own folder is listed too, and the way out after a separator.
        {"list:paint",
            head + "|Move to Folder [Home & Garden, Work, -, Out of the Folder]|Move to Shared Folder [Club, Team]|-|Delete List…"},
        // In a shared folder: no private folders; never the folder it is in.
        {"list:plans", head + "|Move to Shared Folder [Club, Out of the Shared Folder]|-|Delete List…"},
        // Neither owned nor managed through its folder: nothing to move it with.
        {"list:rota", head + "|-|Leave Folder…"},
        {"list:trip", head + "|Move to Folder [Home & Garden, Work]|-|Leave List…"},
        {"folder:home", "New List in Folder|-|Rename…|Share Folder…|-|Delete Folder…"},
        {"folder:team", "New List in Folder|-|Rename…|Share…|-|Delete Folder…"},
        {"folder:club", "New List in Folder|-|Rename…|Share…|-|Leave Folder…"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(menuFor(c.key), c.expected) << c.key.value_or(QStringLiteral("background")).toStdString();
    }
    // The node is made by hand, so no search has to be running for its menu to be asked for.
    app::SidebarNode search;
    search.kind = app::SidebarNode::Search{QStringLiteral("milk")};
    EXPECT_EQ(menuForNode(search), "");
}

TEST_F(SidebarMenu, EntriesCarryTheirSubjectAndTitlesFromDataShowAsTyped)
{
    // Called for what it leaves in the menu; the text it returns is not needed.
    menuFor(QStringLiteral("list:paint"));
    // The head takes positions 0 to 6, so "Move to Folder" is at 7 and "Move to Shared Folder" at
    // 8. A new entry in the head shifts these numbers.
    QMenu* into = menu.actions().at(7)->menu();
    ASSERT_NE(into, nullptr);
    QAction* home = into->actions().at(0);
    // Shown as typed, not as a mnemonic.
    EXPECT_EQ(home->text(), QStringLiteral("Home && Garden"));
    EXPECT_EQ(kit::ActionRouter::selector(home), QStringLiteral("placeInFolder:"));
    EXPECT_EQ(kit::ActionRouter::representedObject(home).value<app::SidebarMove>(),
        (app::SidebarMove{QStringLiteral("paint"), QStringLiteral("home")}));
    // In this submenu Home & Garden is 0, Work 1 and the separator 2, so 3 is "Out of the Folder",
    // whose move has no folder.
    EXPECT_EQ(kit::ActionRouter::representedObject(into->actions().at(3)).value<app::SidebarMove>(),
        (app::SidebarMove{QStringLiteral("paint"), std::nullopt}));
    QAction* out = menu.actions().at(8)->menu()->actions().at(0);
    EXPECT_EQ(kit::ActionRouter::selector(out), QStringLiteral("moveToSharedFolder:"));
    EXPECT_EQ(kit::ActionRouter::representedObject(out).value<app::SidebarMove>().folderID, QStringLiteral("club"));

    // Rename… follows "Open in New Window" and a separator. It carries a whole node, where the
    // move entries carry a SidebarMove.
    QAction* rename = menu.actions().at(2);
    EXPECT_EQ(kit::ActionRouter::representedObject(rename).value<app::SidebarNode>().key(), QStringLiteral("list:paint"));
    for (QAction* item : menu.actions()) {
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        EXPECT_TRUE(item->shortcut().isEmpty());
        EXPECT_TRUE(item->icon().isNull());
    }
}

TEST_F(SidebarMenu, RightsAndMembershipsShapeTheEdgeCases)
{
    // Not mine at all: nothing to leave, so no separator for it either.
    ListRecord loose = makeList(QStringLiteral("loose"));
    loose.title = QStringLiteral("Loose");
    EXPECT_EQ(menuForList(loose), head + "|Move to Folder [Home & Garden, Work]");
    loose.sharedFolderID = QStringLiteral("elsewhere");
    // Now the list sits in a shared folder over which the user has no rights, so both move
    // submenus are gone and the menu ends with the head's separator.
    EXPECT_EQ(menuForList(loose), head);

    // Without the write right no lists are added, and no separator stands
    // before Rename….
    putSharedFolder(QStringLiteral("view"), QStringLiteral("View"), QStringLiteral("viewer"), {QStringLiteral("seen")});
    changed();
    EXPECT_EQ(menuFor(QStringLiteral("folder:view")), "Rename…|Share…|-|Leave Folder…");

    // The only shared folder, holding the list: just the way out.
    for (const QString& folder : {QStringLiteral("club"), QStringLiteral("view")}) {
        // With these memberships in another user's name, Club and View are no longer places the
        // list can go to. Team, where it already is, is not offered either.
        put(makeFolderMembership(QStringLiteral("fm-") + folder, QStringLiteral("someone"), folder));
    }
    changed();
    EXPECT_EQ(menuFor(QStringLiteral("list:plans")), head + "|Move to Shared Folder [Out of the Shared Folder]|-|Delete List…");
}

TEST_F(SidebarMenu, AnInvitationOffersOnlyItsReportItem)
{
    UserRecord bob = makeUser(QStringLiteral("bob"));
    // The markup and the ampersand must leave no trace: the one title expected below does not
    // contain the name.
    bob.name = QStringLiteral("Bob <b>&</b>");
    put(bob);
    ListRecord bobs = makeList(QStringLiteral("bobs"));
    put(bobs);
    MembershipRecord invited = makeMembership(QStringLiteral("inv-bob"), account.userID, QStringLiteral("bobs"));
    invited.status = QStringLiteral("pending");
    invited.invitedByID = QStringLiteral("bob");
    put(invited);
    // This test names no inviter for the second invitation, and its menu is expected to be empty.
    putInvite(QStringLiteral("inv-none"), QStringLiteral("bobs2"));
    put(makeList(QStringLiteral("bobs2")));
    changed();

    EXPECT_EQ(menuFor(QStringLiteral("invite:inv-bob")), "Report or Block…");
    EXPECT_EQ(menuFor(QStringLiteral("invite:inv-none")), "");
}

TEST_F(SidebarMenu, ARightClickOpensTheMenuOfTheRowUnderThePointer)
{
    QStringList shown;
    // Stands in for opening the menu, which would wait for a person. The entries are read inside
    // the call, while the menu is sure to exist.
    outline().table().setMenuRunner([&](QMenu& opened, const QPoint&) { shown = describe(opened); });
    QWidget* viewport = outline().table().viewport();
    const auto rightClick = [&](const QPoint& at) {
        // Emptied before each click, so that a click that opens no menu returns an empty list and
        // not the entries of the click before.
        shown.clear();
        // The event goes to the viewport, where a scroll area gets its mouse events, with the
        // point in the viewport's own coordinates and in the screen's.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        return shown;
    };
    EXPECT_EQ(rightClick(centreOf(QStringLiteral("folder:home"))),
        QStringList({"New List in Folder", "-", "Rename…", "Share Folder…", "-", "Delete Folder…"}));
    // Four pixels above the lower edge is below the last row as long as the rows do not fill the
    // viewport, so this is the background's menu.
    EXPECT_EQ(rightClick(QPoint(20, viewport->height() - 4)), QStringList({"New List", "New Folder", "New Shared Folder"}));
    EXPECT_EQ(rightClick(centreOf(QStringLiteral("list:inbox-u-ann"))), QStringList());
}

} // namespace
} // namespace tf::testing
