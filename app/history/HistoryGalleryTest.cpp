// Pictures for review, light and dark, in gallery/history/ of the history
// tests' build folder: a to-do's window with its entries, a list's window
// with a line's restore menu open, the offline status over the entries
// kept, and the list's popover.

#include "app/history/HistoryCache.h"
#include "app/history/HistoryPanel.h"
#include "app/history/HistoryWindowController.h"
#include "app/settings/ActivityViewController.h"
#include "app/shell/DeferredWork.h"
#include "kit/actions/Popover.h"
#include "kit/desktop/ApplicationPalette.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/Gallery.h"
#include "testing/app/ScriptedChannel.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Windows = app::HistoryWindowController;
using Feed = app::ActivityViewController;

// One entry of the scripted answer, about the same to-do and list each time. The actor's id is
// built from the name, so "Bob" becomes u-bob, the id under which the fixture stores that person.
JSONValue change(const char* id, const char* actor, const char* text, const char* at, const char* title, bool done)
{
    const QString actorID = QStringLiteral("u-") + QString::fromLatin1(actor).toLower();
    return JSONValue::object({{"id", id}, {"entity", "task"}, {"entity_id", "t-cake"}, {"action", "updated"},
        {"actor", actor}, {"actor_id", actorID}, {"text", text}, {"at", at}, {"task_id", "t-cake"}, {"list_id", "l-party"},
        {"title", title}, {"task_title", title}, {"list_title", "Party & <i>friends</i>"}, {"task_done", done}});
}

// A model over a scripted server, with a shared list, two more members and one to-do in its store.
// The server's reply reads `online` at each request, so a test can cut the history off and bring
// it back while windows are open.
class HistoryGallery : public AppModelFixture {
protected:
    const Gallery gallery{QStringLiteral("history")};
    // Declared before the model, so it is destroyed after it.
    ScriptedChannel channel{*connector};
    std::unique_ptr<app::AppModel> model;
    bool online = true;

    HistoryGallery()
    {
        channel.reply = [this](const JSONValue& request) -> std::optional<JSONValue> {
            if (request["path"]->stringValue() != QStringLiteral("/history"))
                return FakeChannelServer::ok();
            // Only the history request is refused while offline; other paths were answered above.
            if (!online)
                return ScriptedChannel::refusal(503, JSONValue());
            // Newest first. The titles follow the rename: "Cake" up to h-2, "Bake the cake" from
            // h-3 on.
            return FakeChannelServer::ok(JSONValue::object({{"history", JSONValue::Array{
                change("h-4", "Bob", "completed “Bake the cake”", "2024-03-04T11:40:00Z", "Bake the cake", true),
                change("h-3", "Cal", "renamed it to “Bake the cake”", "2024-03-04T10:05:00Z", "Bake the cake", false),
                change("h-2", "Bob", "set it due tomorrow", "2024-03-03T18:30:00Z", "Cake", false),
                change("h-1", "Bob", "added “Cake”", "2024-03-03T09:00:00Z", "Cake", false)}}}));
        };
        model = primary();
        model->store().write([&](sql::Handle& h) {
            ListRecord party = makeList(QStringLiteral("l-party"));
            // The ampersand and the tags must come out literally in the pictures; a view that read
            // them as markup would show italics.
            party.title = QStringLiteral("Party & <i>friends</i>");
            RowCoding::insert(h, party);
            RowCoding::insert(h, makeMembership(QStringLiteral("m-party"), account.userID, party.id));
            // Each name gets a user and a membership of the list: "Bob" gives u-bob and m-u-bob.
            for (const char* name : {"Bob", "Cal"}) {
                const QString id = QStringLiteral("u-") + QString::fromLatin1(name).toLower();
                UserRecord person = makeUser(id);
                person.name = QString::fromLatin1(name);
                RowCoding::insert(h, person);
                RowCoding::insert(h, makeMembership(QStringLiteral("m-") + id, id, party.id));
            }
            TaskRecord cake = makeTask(QStringLiteral("t-cake"), party.id);
            cake.title = QStringLiteral("Bake the cake");
            RowCoding::insert(h, cake);
        });
    }
    ~HistoryGallery() override
    {
        // The windows close while the model still runs, since their panels use it. The palette
        // goes back to light so that a later test in this process does not start dark, and the
        // shutdown is awaited before the members are destroyed.
        Windows::closeAll();
        drainEvents();
        kit::ApplicationPalette::show(false);
        blockOn(model->shutdown());
    }

    static QString named(const char* picture, bool dark)
    {
        return QString::fromLatin1(picture) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
    }
    static void settle()
    {
        // A panel counts its fetch as deferred work until the answer is shown, so a count of zero
        // means that the entries or the failure are on screen. The drain then handles the events
        // this left behind.
        runUntil([] { return app::DeferredWork::shared().pending() == 0; });
        drainEvents();
    }
    QWidget* shownWindow(const HistorySubject& subject, const QString& title)
    {
        Windows::show(*model, subject, title);
        settle();
        // Both callers start with the earlier history windows closed, so the last open one is the
        // one just shown.
        return Windows::openHistoryWindows().back()->window();
    }
};

TEST_F(HistoryGallery, WindowsMenuOfflineAndPopover)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        kit::ApplicationPalette::show(dark);
        // Without this the dark round would open with the entries that the light round left in the
        // shared cache.
        app::HistoryCache::shared().clear();
        online = true;

        QWidget* todo = shownWindow(HistorySubject::task(QStringLiteral("t-cake")), QStringLiteral("Bake the cake"));
        EXPECT_TRUE(gallery.save(*todo, named("todo-window", dark)));

        online = false;
        // The to-do's window is still open with its entries, and the picture below is taken of
        // that same window.
        Windows::show(*model, HistorySubject::task(QStringLiteral("t-cake")), QStringLiteral("Bake the cake"));
        settle();
        EXPECT_TRUE(gallery.save(*todo, named("offline", dark)));
        Windows::closeAll();
        drainEvents();

        online = true;
        QWidget* list = shownWindow(HistorySubject::list(QStringLiteral("l-party")), QStringLiteral("Party & <i>friends</i>"));
        Feed& feed = *Windows::openHistoryWindows().back()->panel()->feed();
        // Rows are variants and the first need not be an event, so the search takes the first that
        // is.
        const auto event = std::find_if(feed.rows().begin(), feed.rows().end(),
            [](const Feed::Row& row) { return std::holds_alternative<Feed::EventRow>(row); });
        ASSERT_NE(event, feed.rows().end());
        // The menu drawn over the window where a right click on the line opens it.
        QWidget sheet;
        fillBackdrop(sheet, sheet.palette().color(QPalette::Window));
        // Window and menu become plain children of one sheet, so that a single picture holds both.
        // The Qt::Widget flag is what stops them from being top-level windows; the menu is shown
        // explicitly below because setParent() hides a widget.
        list->setParent(&sheet, Qt::Widget);
        list->move(0, 0);
        std::unique_ptr<QMenu> menu(feed.restoreMenu(std::get<Feed::EventRow>(*event).event.lines.front(), nullptr));
        ASSERT_TRUE(menu);
        menu->setParent(&sheet, Qt::Widget);
        menu->resize(menu->sizeHint());
        menu->move(120, 90);
        sheet.resize(list->width(), list->height());
        sheet.show();
        menu->show();
        drainEvents();
        EXPECT_TRUE(gallery.save(sheet, named("list-window-restore-menu", dark)));
        menu.reset();
        // Has to happen before `sheet` goes out of scope: it is now the parent of the list's
        // window and would delete it while the controller still counts it as open.
        Windows::closeAll();
        drainEvents();

        // Something visible for the popover to attach to; the popover is closed before this widget
        // is destroyed.
        QWidget anchor;
        anchor.resize(30, 20);
        anchor.show();
        Windows::toggleListHistory(*model, QStringLiteral("l-party"), &anchor);
        settle();
        ASSERT_TRUE(Windows::shownPopover());
        EXPECT_TRUE(gallery.save(*Windows::shownPopover(), named("popover", dark)));
        Windows::shownPopover()->close();
        drainEvents();
    }
}

} // namespace
} // namespace tf::testing
