/*
 * Runs window models end to end: a real socket, a local server and a second device of the same
 * user that makes changes elsewhere. A test first creates its records on the server, then starts
 * the primary's syncing and waits until it is idle, and after that lets the other device change
 * something. What the windows then show, and the order of their signals, is compared with what one
 * change should cause. A secondary shares the primary's store and syncing, so the tests start the
 * primary alone.
 */
#include "app/shell/AppModel.h"

#include "core/net/NetworkWatcher.h"
#include "core/net/SocketTransport.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/AppModelFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;
using app::AppModel;

// Window models of Ann and Bob against the stand-in server on 127.0.0.1,
// over the real socket; the models' time is the test's, and only the
// coordinator's debounce is ever let pass.
class AppModelServer : public AnnAndBobFixture {
protected:
    FakeClock clock;
    QTemporaryDir folder;
    // Settings go to a file in the temporary folder, so the last selection a test leaves behind
    // stays out of the user's own defaults.
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    // The ids are made here and not by the server, so a test can name the same list and to-do on
    // the server, in the store and on the other device.
    const QString list = st::newId(), task = st::newId();

    AppModel::Sources sources(const QString& storeName)
    {
        AppModel::Sources s;
        s.clock = &clock;
        // The factory returns a null watcher, so these models run without news of the machine's
        // network.
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(storeName);
        s.settings = &defaults;
        return s;
    }
    std::unique_ptr<AppModel> model(const st::SyncTestClient& client)
    {
        const app::Account account{harness.base(), client.userId + QStringLiteral("@example.org"),
            QString::fromUtf8(client.token), client.userId};
        // The store file is named after the user, so Ann's and Bob's models in one folder do not
        // open the same store.
        return std::make_unique<AppModel>(account, sources(client.userId + QStringLiteral(".sqlite")));
    }
    QString titleIn(const AppModel& m) const
    {
        const std::optional<TaskRecord> found =
            m.store().read([&](sql::Handle& h) { return Store::find<TaskRecord>(task, h); });
        // A to-do that has not arrived yet reads as an empty title, so a wait can poll this before
        // the first sync has brought it.
        return found ? found->title : QString();
    }
    // Lets the coordinator's debounce pass once it sleeps on it.
    bool advanceDebounce()
    {
        const std::optional<QDateTime> next = clock.nextDeadline();
        // A deadline 400 ms away or nearer is taken for the debounce and reached exactly; a later
        // one, such as a minute tick 20 s off, is left alone. The result is false in either case,
        // so the call can stand in a wait's condition without ending it.
        if (next && clock.now().msecsTo(*next) <= 400) {
            clock.advance(Clock::Duration(clock.now().msecsTo(*next)));
        }
        return false;
    }
    // Starts the primary's syncing and waits for its first round and the
    // live updates after it.
    void startSyncing(AppModel& primary)
    {
        blockOn(primary.startSync());
        ASSERT_TRUE(runUntil([&] { return primary.syncStatus().kind() == SyncStatus::Kind::idle; }));
        drainEvents();
    }
    void deleteElsewhere()
    {
        // The first sync brings the list to the new device, which could not delete it otherwise;
        // the second sends the deletion to the server.
        SyncedDevice other = device(ann);
        other.sync();
        other.engine->tasks().deleteList(list);
        other.sync();
    }
    void renameElsewhere(const char* title)
    {
        // As in a deletion, the device has to fetch the to-do before it can edit it, and syncs
        // again to send the new title.
        SyncedDevice other = device(ann);
        other.sync();
        other.engine->tasks().updateTask(task, [title](TaskRecord& t) { t.title = QString::fromUtf8(title); });
        other.sync();
    }
};

TEST_F(AppModelServer, AnotherClientsChangeReachesEveryWindowOnce)
{
    ok(ann.createList(list, QStringLiteral("Home")));
    ok(ann.createTask(task, list, QStringLiteral("Paint")));
    auto first = model(ann);
    AppModel second(*first, sources(QString()));
    startSyncing(*first);
    ASSERT_EQ(titleIn(*first), QStringLiteral("Paint"));
    EXPECT_EQ(second.syncStatus().kind(), SyncStatus::Kind::idle);
    // Listening starts after the first sync, so the counts below leave out its posts.
    ModelSignals one(*first), two(second);

    renameElsewhere("Paint the fence");
    ASSERT_TRUE(runUntil([&] { return titleIn(*first) == QStringLiteral("Paint the fence"); }));
    drainEvents();
    EXPECT_EQ(one.storeChanges, 1);
    EXPECT_EQ(two.storeChanges, 1);
    // The post names the changed to-do and gives the server as its source, which tells it apart
    // from an edit made in a window.
    EXPECT_TRUE(first->lastChange().contains(EntityType::task, task));
    EXPECT_EQ(first->lastChange().source, StoreChange::Source::server);
}

TEST_F(AppModelServer, AListDeletedElsewhereMovesEveryWindowShowingItToTheInbox)
{
    ok(ann.createList(list, QStringLiteral("Home")));
    ok(ann.createTask(task, list, QStringLiteral("Paint")));
    const QString inbox = ann.inboxId();
    auto first = model(ann);
    AppModel second(*first, sources(QString()));
    startSyncing(*first);
    EXPECT_EQ(first->selection(), app::Selection::list(inbox)) << "the first change repairs no selection";
    first->setSelection(app::Selection::list(list));
    first->setSelectedTaskIDs({task});
    second.setSelection(app::Selection::list(list));
    ModelSignals one(*first), two(second);

    deleteElsewhere();
    // The wait watches the first window alone; draining the events afterwards lets the second
    // window's repair land before it is checked.
    ASSERT_TRUE(runUntil([&] { return first->selection() == app::Selection::list(inbox); }));
    drainEvents();
    EXPECT_EQ(second.selection(), app::Selection::list(inbox));
    EXPECT_EQ(first->selectionTitle(), QStringLiteral("Inbox"));
    EXPECT_EQ(defaults.value(QStringLiteral("lastSelection")).toString(), "list:" + inbox);
    // Each window's repair is told before the change that caused it.
    const std::vector<QString> firstOrder{"tasks", "selection", "store"}, secondOrder{"selection", "store"};
    // The sizes are asserted first because the comparisons below take iterators three and two
    // places in. More signals may follow these; the order of the first ones is what counts.
    ASSERT_GE(one.order.size(), 3u);
    ASSERT_GE(two.order.size(), 2u);
    EXPECT_EQ(std::vector<QString>(one.order.begin(), one.order.begin() + 3), firstOrder);
    EXPECT_EQ(std::vector<QString>(two.order.begin(), two.order.begin() + 2), secondOrder);
    EXPECT_EQ(one.selections, 1);
    EXPECT_EQ(two.selections, 1);
    // The deleted list stays on the way back together with its selected to-do, although neither
    // exists any more.
    EXPECT_EQ(first->backStack().back(), (app::Place{app::Selection::list(list), {task}}));
}

TEST_F(AppModelServer, AViewersRefusedEditShowsTheRefusalToast)
{
    ok(ann.createList(list, QStringLiteral("Home")));
    ok(ann.createTask(task, list, QStringLiteral("Paint")));
    // Bob has to be invited as a viewer and then accept: the invitation gives him the role, and
    // the second request makes the list one he can read and sync.
    const JSONValue invite = ok(ann.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", st::newId()}, {"list_id", list}, {"email", bobMail}, {"role", "viewer"}})));
    ok(bob.put(QStringLiteral("/list_memberships/") + st::textAt(invite, "id"),
        st::with(invite, {{"status", "accepted"}})));
    auto bobs = model(bob);
    startSyncing(*bobs);
    ASSERT_EQ(titleIn(*bobs), QStringLiteral("Paint"));
    ModelSignals told(*bobs);

    bool done = false;
    bobs->perform(
        [this](SyncEngine& engine) -> QCoro::Task<void> {
            engine.tasks().updateTask(task, [](TaskRecord& t) { t.title = QStringLiteral("Bob was here"); });
            co_return;
        },
        [&] { done = true; });
    // The debounce runs on the test's clock, so it has to be moved on while the real socket is
    // being waited for. The helper's false leaves the toast as the one thing that ends the wait.
    ASSERT_TRUE(runUntil([&] { return advanceDebounce() || !told.toasts.empty(); }));
    drainEvents();
    // The action's completion runs for the write in Bob's own store; the server's later refusal
    // reaches him as the toast.
    EXPECT_TRUE(done);
    ASSERT_EQ(told.toasts.size(), 1u);
    EXPECT_FALSE(told.toasts[0].isEmpty());
    EXPECT_EQ(titleIn(*bobs), QStringLiteral("Paint")) << "the refused change is undone";
}

TEST_F(AppModelServer, ClosingAWindowKeepsSyncingAndShuttingThePrimaryStopsIt)
{
    ok(ann.createList(list, QStringLiteral("Home")));
    ok(ann.createTask(task, list, QStringLiteral("Paint")));
    auto first = model(ann);
    auto second = std::make_unique<AppModel>(*first, sources(QString()));
    startSyncing(*first);
    // The secondary is shut down and destroyed while the primary goes on, and the rename below
    // shows that the shared connection survived it.
    blockOn(second->shutdown());
    second.reset();

    renameElsewhere("Paint again");
    ASSERT_TRUE(runUntil([&] { return titleIn(*first) == QStringLiteral("Paint again"); }));
    EXPECT_TRUE(first->transport().isConnected());

    blockOn(first->shutdown());
    EXPECT_FALSE(first->transport().isConnected());
}

} // namespace
} // namespace tf::testing
