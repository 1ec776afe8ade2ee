/*
 * Checks two decisions of the task list controller: which list firstList picks from a sidebar item
 * for a given shared folder, and when the pane's history command is on and opens something. Both
 * go through tables of cases in which one case answers and the others must give nothing.
 */
#include "app/views/controls/GlassButton.h"
#include "core/store/SidebarItem.h"
#include "kit/actions/ActionRouter.h"
#include "testing/app/SelectionPrinting.h"
#include "testing/app/TaskListFixture.h"
#include "testing/store/RecordMakers.h"

#include <QAction>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;

TEST(FirstListOfFolderItem, OnlyThatSharedFolderWithListsAnswers)
{
    ListRecord kitchen = makeList(QStringLiteral("l-kitchen"));
    ListRecord garden = makeList(QStringLiteral("l-garden"));
    SharedFolderRecord house;
    // The shared and the private folder get the same id, so the private folder's case fails unless
    // the kind of item is checked as well as its id.
    house.id = QStringLiteral("f-house");
    PrivateFolderRecord mine;
    mine.id = QStringLiteral("f-house");
    const auto shared = [&](std::vector<ListRecord> lists) {
        return SidebarItem{SidebarItem::SharedFolder{house, FolderMembershipRecord(), std::move(lists)}};
    };
    struct Case {
        const char* what;
        SidebarItem item;
        QString folderID;
        std::optional<QString> first;
    };
    // With garden before kitchen in the item, garden is the answer: the order is taken from the
    // item as it stands.
    const Case cases[] = {
        {"the folder's lists in sidebar order", shared({garden, kitchen}), house.id, garden.id},
        {"another shared folder", shared({garden, kitchen}), QStringLiteral("f-other"), std::nullopt},
        {"the folder without lists", shared({}), house.id, std::nullopt},
        {"a private folder of that id", SidebarItem{SidebarItem::PrivateFolder{mine, {kitchen}}}, house.id, std::nullopt},
        {"a list", SidebarItem{SidebarItem::List{kitchen, MembershipRecord()}}, house.id, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::TaskListViewController::firstList(c.item, c.folderID), c.first) << c.what;
    }
}

class ListHistoryOpening : public TaskListFixture {};

TEST_F(ListHistoryOpening, OnlyAStoredListOpensItsHistoryBesideTheMenuButton)
{
    const QString home = list(QStringLiteral("Home"));
    QAction item;
    kit::ActionRouter::setSelector(&item, QStringLiteral("showCurrentListHistory"));
    show(Selection::list(home));
    EXPECT_TRUE(pane->handles(QStringLiteral("showCurrentListHistory")));
    // The pane answers to the command from the start, but the item is enabled only once an opener
    // has been set, as below.
    EXPECT_FALSE(pane->validate(&item)) << "without a history to open the item is off";

    std::vector<std::pair<QString, QWidget*>> opened;
    pane->setListHistoryOpener([&](const QString& id, QWidget* from) { opened.emplace_back(id, from); });
    EXPECT_TRUE(pane->validate(&item));
    struct Case {
        const char* what;
        Selection selection;
        bool opens;
    };
    const Case cases[] = {
        {"a list", Selection::list(home), true},
        {"a smart list", Selection::smart(SmartList::Today), false},
        {"a search", Selection::search(QStringLiteral("milk")), false},
        {"a list the store does not have", Selection::list(QStringLiteral("l-gone")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.selection);
        // Makes sure the unknown list really is selected, so that an empty result is not owed to a
        // selection that moved elsewhere.
        ASSERT_EQ(model->selection(), c.selection);
        opened.clear();
        // Performed directly, without asking validate first, so perform itself has to refuse the
        // selections that open nothing.
        pane->perform(QStringLiteral("showCurrentListHistory"), &item);
        const std::vector<std::pair<QString, QWidget*>> expected
            = c.opens ? std::vector<std::pair<QString, QWidget*>>{{home, pane->menuButton()}}
                      : std::vector<std::pair<QString, QWidget*>>{};
        EXPECT_EQ(opened, expected);
    }
}

} // namespace
} // namespace tf::testing
