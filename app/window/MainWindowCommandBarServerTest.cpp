/*
 * Gives commands to one window and checks their results on the server, not just in the local
 * store. Records are created through the `ann` client, a first sync brings them into the window's
 * store, the commands change them there, and a second sync carries the changes back. The helpers
 * then read tasks, settings and list contents over HTTP with the same account, so what they see
 * has made the whole trip.
 */
#include "app/window/MainWindowController.h"

#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "core/net/NetworkWatcher.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/DayKey.h"
#include "core/themes/Theme.h"
#include "kit/desktop/AppPasteboard.h"
#include "platform/async/Blocking.h"
#include "testing/ScriptedHttpServer.h"
#include "testing/app/AppModelFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann's window against the stand-in server on 127.0.0.1 in development
// mode: what the bar's commands change reaches the server with the next
// round.
class MainWindowCommandBarServer : public AnnAndBobFixture {
protected:
    FakeClock clock;
    QTemporaryDir folder;
    // Declared after `folder`, whose path it uses. Members are destroyed in reverse order, so the
    // settings object is gone before the directory is removed.
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    // Ids are made here instead of being taken from replies, so the test can name the same records
    // on the server, in the store and in commands.
    const QString home = st::newId();
    const QString errands = st::newId();
    const QString paint = st::newId();

    // The sources hold pointers to the fixture's clock and settings, so the model must not outlive
    // the fixture; as a local of the test body it doesn't.
    std::unique_ptr<app::AppModel> model()
    {
        // The variable applies to the whole process and has to be set before the model is built.
        qputenv("TF_APP_HOME", folder.filePath(QStringLiteral("home")).toUtf8());
        app::AppModel::Sources s;
        s.clock = &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        // The fixed zone is what lets the test work out the expected due date with
        // QTimeZone::utc().
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(QStringLiteral("ann.sqlite"));
        s.settings = &defaults;
        const app::Account account{harness.base(), annMail, QString::fromUtf8(ann.token), ann.userId};
        return std::make_unique<app::AppModel>(account, s);
    }

    // A task the server doesn't return gives an empty JSONValue, so the caller can poll for it
    // without a special case.
    JSONValue serverTask(const QString& id)
    {
        const JSONValue::Array objects = st::items(ann.getIds(QStringLiteral("/tasks"), {id}).body, "objects");
        return objects.empty() ? JSONValue() : objects.front();
    }
    // Walks the returned settings for the key; one that isn't there reads as an empty string and
    // fails the comparison with the expected value.
    QString serverSetting(const QString& key)
    {
        for (const JSONValue& s : st::items(ann.get(QStringLiteral("/settings")).body, "objects")) {
            if (st::textAt(s, "key") == key) {
                return st::textAt(s, "value");
            }
        }
        return {};
    }
    // Takes two requests: the list's children supply the task ids, and /tasks supplies the titles
    // for them. With no ids the second request is skipped.
    QStringList serverTitlesIn(const QString& listID)
    {
        const JSONValue children = ann.get(QStringLiteral("/lists/") + listID + QStringLiteral("/children")).body;
        QStringList ids;
        for (const JSONValue& t : st::items(st::at(children, "revisions"), "tasks")) {
            ids << st::textAt(t, "id");
        }
        QStringList titles;
        if (!ids.isEmpty()) {
            for (const JSONValue& t : st::items(ann.getIds(QStringLiteral("/tasks"), ids).body, "objects")) {
                titles << st::textAt(t, "title");
            }
        }
        return titles;
    }
};

TEST_F(MainWindowCommandBarServer, DueDatesAMoveASettingAThemeAndAnAddReachTheServer)
{
    // The lists are created before the to-do that names one of them.
    ok(ann.createList(home, QStringLiteral("Home")));
    ok(ann.createList(errands, QStringLiteral("Errands")));
    ok(ann.createTask(paint, home, QStringLiteral("Paint")));
    auto primary = model();
    blockOn(primary->startSync());
    // The round may store the to-do before its list; a selection of a list
    // not yet stored is repaired away.
    ASSERT_TRUE(runUntil([&] {
        return primary->store().fetch<TaskRecord>(paint) && primary->store().fetch<ListRecord>(home)
            && primary->store().fetch<ListRecord>(errands);
    }));
    app::MainWindowController::Options options;
    options.settings = &defaults;
    options.automation = true;
    app::MainWindowController window(*primary, options);
    window.showWindow();
    primary->setSelection(app::Selection::list(home));
    primary->setSelectedTaskIDs({paint});
    drainEvents();

    // This command and the next both act on "Paint". Once it has moved, the commands that follow
    // need no selected to-do.
    window.performCommand(QStringLiteral("due-tomorrow"));
    window.performCommand(QStringLiteral("move:") + errands);
    window.performCommand(QStringLiteral("sound"));
    const Theme& other = Theme::all().back();
    window.performCommand(QStringLiteral("theme:") + other.name);
    // Names its list outright, while the clipboard link below goes to the list the window shows.
    // The two results can thus be told apart by list.
    app::CommandBarPanel::add(QStringLiteral("Call Bo"), errands, *primary);
    // A link from the clipboard, titled from its page on a loopback site.
    ScriptedHttpServer site;
    site.replyAlways({200, "<html><head><title>Garden Centre</title></head><body>Open.</body></html>",
        {{"Content-Type", "text/html; charset=utf-8"}}});
    // The in-memory pasteboard must be in place before the text is set, so the test leaves the
    // desktop's clipboard alone.
    app::ProgramPasteboard::useMemory();
    app::ProgramPasteboard::shared().setText(site.url(QStringLiteral("/seeds")).toString());
    window.performCommand(QStringLiteral("add-link-clipboard"));
    // The link is stored first and titled later, so waiting for the final title matters: a sync
    // started sooner could carry the item without it.
    ASSERT_TRUE(runUntil([&] {
        for (const TaskRecord& t : primary->store().fetchAll<TaskRecord>()) {
            if (t.listID == home && t.title == QStringLiteral("Garden Centre")) {
                return true;
            }
        }
        return false;
    }));
    blockOn(primary->coordinator().syncNow());

    const QString tomorrow = DayKey::localDate(clock.now(), 1, QTimeZone::utc());
    // Asks the server afresh on each pass until all four results are there: the date, the list,
    // the added to-do and the titled link.
    ASSERT_TRUE(runUntil([&] {
        const JSONValue task = serverTask(paint);
        return st::textAt(task, "due_date") == tomorrow && st::textAt(task, "list_id") == errands
            && serverTitlesIn(errands).contains(QStringLiteral("Call Bo"))
            && serverTitlesIn(home).contains(QStringLiteral("Garden Centre"));
    }));
    EXPECT_EQ(serverSetting(QStringLiteral("sounds")), "false");
    EXPECT_EQ(serverSetting(QStringLiteral("theme")), other.name);
    // The window stayed where it was.
    EXPECT_EQ(primary->selection(), app::Selection::list(home));
}

} // namespace
} // namespace tf::testing
