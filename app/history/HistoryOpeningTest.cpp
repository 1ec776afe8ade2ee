// The main window's history commands: the sidebar's Show History, the
// to-do list's and To-Do menu's showTaskHistory: and the list menu's item
// open the windows and the popover of their subjects.

#include "app/history/HistoryPanel.h"
#include "app/history/HistoryWindowController.h"
#include "app/shell/Selection.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "kit/actions/Popover.h"
#include "platform/async/Blocking.h"
#include "testing/app/MainWindowFixture.h"
#include "testing/app/ScriptedChannel.h"
#include "testing/app/SidebarFixture.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Windows = app::HistoryWindowController;

// A shown main window over a store with the inbox, one list and one to-do in that list. The server
// answers history requests with no entries, which is enough because the test checks which subject
// opens and under what title.
class HistoryOpening : public MainWindowFixture {
protected:
    ScriptedChannel channel{*connector};
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> controller;
    QString inbox, trip, tickets;

    HistoryOpening()
    {
        channel.reply = [](const JSONValue& request) -> std::optional<JSONValue> {
            if (request["path"]->stringValue() == QStringLiteral("/history"))
                return FakeChannelServer::ok(JSONValue::object({{"history", JSONValue::Array{}}}));
            return FakeChannelServer::ok();
        };
        model = primary();
        inbox = addInbox(*model);
        // The window title is expected to carry the ampersand and tags unchanged.
        trip = addList(*model, QStringLiteral("Trip & <b>Co</b>"));
        tickets = putTask(*model, trip, QStringLiteral("Tickets"));
        controller = makeWindow(*model);
        controller->window()->show();
        drainEvents();
    }
    ~HistoryOpening() override
    {
        // History windows go first, then the main window, and only then the model that both use.
        Windows::closeAll();
        drainEvents();
        controller.reset();
        blockOn(model->shutdown());
    }

    static QString newestTitle()
    {
        // With no window open the title is empty, so a comparison fails instead of reading back()
        // of an empty container.
        const auto open = Windows::openHistoryWindows();
        return open.empty() ? QString() : open.back()->window()->windowTitle();
    }
    // Takes the path of a real click: the node's own menu is filled, the item is looked up by its
    // text, and the command is performed with that item. A failed ASSERT leaves only this helper,
    // so the test goes on to its next expectation.
    void showFromSidebar(const QString& listID)
    {
        app::SidebarViewController& sidebar = *controller->sidebar();
        const app::SidebarNode* node = sidebar.node(QStringLiteral("list:") + listID);
        ASSERT_TRUE(node);
        QMenu menu;
        sidebar.fillMenu(menu, *node);
        QAction* item = findMenuItem(menu, QStringLiteral("Show History\u2026"));
        ASSERT_TRUE(item);
        sidebar.perform(QStringLiteral("showListHistory:"), item);
    }
};

TEST_F(HistoryOpening, EachHistoryCommandOpensItsSubject)
{
    showFromSidebar(trip);
    EXPECT_EQ(newestTitle(), QStringLiteral("History of \u201cTrip & <b>Co</b>\u201d"));

    // The command below gets no sender, so the to-do it opens has to come from this selection.
    model->setSelection(app::Selection::list(trip));
    model->setSelectedTaskIDs({tickets});
    drainEvents();
    controller->perform(QStringLiteral("showTaskHistory:"), nullptr);
    EXPECT_EQ(newestTitle(), QStringLiteral("History of \u201cTickets\u201d"));
    EXPECT_EQ(Windows::openHistoryWindows().back()->panel()->subject(), HistorySubject::task(tickets));
    // The list's window opened from the sidebar is still there beside the to-do's.
    EXPECT_EQ(Windows::openHistoryWindows().size(), 2u);

    // With the list's window open the list menu brings that forward.
    Windows::closeAll();

    // The list selected above is still the current one, so the menu item is about that list and
    // opens a popover, not a window.
    ASSERT_TRUE(controller->performListMenuPath({QStringLiteral("Show History")}));
    kit::Popover* popover = Windows::shownPopover();
    ASSERT_TRUE(popover && popover->isShown());
    auto* panel = qobject_cast<app::HistoryPanel*>(popover->content());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->subject(), HistorySubject::list(trip));

    // The inbox's history is titled by its name on screen.
    popover->close();
    Windows::toggleListHistory(*model, inbox, controller->window());
    ASSERT_TRUE(Windows::shownPopover());
    // Detaching turns the popover into a history window, whose title newestTitle() can read.
    ASSERT_TRUE(Windows::shownPopover()->detach());
    EXPECT_EQ(newestTitle(), QStringLiteral("History of \u201cInbox\u201d"));
}

} // namespace
} // namespace tf::testing
