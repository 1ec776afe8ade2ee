/*
 * Checks over two synced devices that to-dos dropped on a page become linked items on both and
 * leave the text alone. Ann's side types, saves and drops; Bob's side is read only after a sync
 * has carried both the links and the page's blocks.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageDrop.h"
#include "app/page/PageTextView.h"
#include "core/present/ItemLinkStore.h"
#include "core/sync/TaskEdits.h"
#include "kit/text/TextStorage.h"
#include "testing/app/DragData.h"
#include "testing/app/PageDragOver.h"
#include "testing/app/TwoPageEditorsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tf::testing {
namespace {

// Ann drags to-dos of the shared list onto a page; Bob, on a second device,
// sees them among the page's linked items once the stand-in server carried
// the links, and the page's text stays as it was on both.
class PageDropAcrossDevices : public TwoPageEditorsFixture {
protected:
    // Sorted by title, so the comparison doesn't depend on the order in which the links were made
    // or arrived.
    static std::vector<QString> linkedTitles(app::AppModel& m, const QString& id)
    {
        std::vector<QString> titles;
        for (const present::LinkedItem& each : present::linkedItems(m.store(), id))
            titles.push_back(each.item.title);
        std::sort(titles.begin(), titles.end());
        return titles;
    }
};

TEST_F(PageDropAcrossDevices, DroppedToDosReachTheSecondDeviceAsLinkedItems)
{
    shareOneToDoAndSync(list, task);
    const QString brushes = anns->engine().tasks().createTask(list, QStringLiteral("Buy brushes"), {}).id;
    const QString ladder = anns->engine().tasks().createTask(list, QStringLiteral("Borrow a ladder"), {}).id;
    annsPage = open(*anns, annsHost, QSize(400, 600));
    annsHost.show();
    keys(*annsPage, QStringLiteral("Before we paint"));
    save();
    // Kept before the drop, as the text both pages must still show at the end.
    const QString typed = annsPage->storage().text();

    const DragOver drag{*annsPage->textView()};
    // `task` is the page's own to-do and is dropped along with the others, so just two of the
    // three ids are expected as links.
    const std::unique_ptr<QMimeData> data = dragData({ladder, task, brushes}, {});
    EXPECT_EQ(drag.offer(*data, drag.at(3)), Qt::LinkAction);
    ASSERT_TRUE(drag.drop(*data, drag.at(3)));
    EXPECT_EQ(annsPage->storage().text(), typed) << "a link changes no text";

    const std::vector<QString> expected{QStringLiteral("Borrow a ladder"), QStringLiteral("Buy brushes")};
    // Waits for the blocks as well as the links; otherwise Bob's page could open before its text
    // had arrived.
    ASSERT_TRUE(syncUntil([&] { return linkedTitles(*bobs, task) == expected && !blocksIn(*bobs).empty(); }))
        << "Bob sees " << linkedTitles(*bobs, task).size() << " linked items";
    EXPECT_EQ(linkedTitles(*anns, task), expected);
    bobsPage = open(*bobs, bobsHost, QSize(400, 600));
    bobsHost.show();
    drainEvents();
    EXPECT_EQ(bobsPage->storage().text(), typed);
}

} // namespace
} // namespace tf::testing
