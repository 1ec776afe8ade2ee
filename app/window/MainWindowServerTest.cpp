/*
 * Runs the main window's sync symbol and its Sync Now item against a server that can be stopped
 * and started again. Each test makes a model on the fixture's clock, settings and store file, puts
 * a window on it, starts syncing and waits for the first idle status before it goes on. Sync runs
 * over the socket in real time, while fades and back-off follow the fake clock, which moves only
 * when a test advances it. Each test ends by waiting for the model's shutdown.
 */
#include "app/window/MainWindowController.h"

#include "app/shell/AppModel.h"
#include "app/window/MainMenu.h"
#include "app/window/SyncStatusIcon.h"
#include "core/net/NetworkWatcher.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/ActionRouter.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;

// Ann's window against the stand-in server on 127.0.0.1 in development
// mode, over the real socket, on the test's clock.
class MainWindowServer : public AnnAndBobFixture {
protected:
    // Models and windows are given pointers to the clock and the settings. They are locals of the
    // test bodies, so they are gone before these members are.
    FakeClock clock;
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};

    // Makes a model signed in as Ann, with its store in the temporary folder. The network source
    // gives no watcher, so the machine's own network has no say, and the time zone is fixed.
    std::unique_ptr<app::AppModel> model()
    {
        app::AppModel::Sources s;
        s.clock = &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(QStringLiteral("ann.sqlite"));
        s.settings = &defaults;
        const app::Account account{harness.base(), annMail, QString::fromUtf8(ann.token), ann.userId};
        return std::make_unique<app::AppModel>(account, s);
    }

    // A shown window in the responder chain, under the menu bar.
    struct RoutedWindow {
        // Declared first so that it is destroyed last: the window keeps to this router by pointer,
        // and the menu bar is built on it.
        kit::ActionRouter router;
        std::unique_ptr<app::MainWindowController> window;
        std::unique_ptr<app::MainMenu> bar = app::buildMainMenu(router, {});

        RoutedWindow(app::AppModel& model, QSettings& defaults)
        {
            app::MainWindowController::Options options;
            options.settings = &defaults;
            options.automation = false;
            options.router = &router;
            window = std::make_unique<app::MainWindowController>(model, options);
            bar->install(*window->window());
            window->showWindow();
            QApplication::setActiveWindow(window->window());
        }
    };
};

TEST_F(MainWindowServer, ARealRoundShowsSyncingThenFadesAndAStoppedServerShowsOffline)
{
    auto primary = model();
    app::MainWindowController::Options options;
    options.settings = &defaults;
    options.automation = false;
    app::MainWindowController window(*primary, options);
    window.showWindow();
    app::SyncStatusIcon* icon = window.statusIcon();
    std::vector<QString> seen;
    // Connected after the window was made. Qt calls slots in the order they were connected, so
    // those the window connected while it was being made have run by the time the text is read.
    QObject::connect(primary.get(), &app::AppModel::syncStatusDidChange, icon, [&] { seen.push_back(icon->text()); });

    blockOn(primary->startSync());
    ASSERT_TRUE(runUntil([&] { return primary->syncStatus().kind() == SyncStatus::Kind::idle; }));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), QStringLiteral("Syncing\u2026"));
    EXPECT_EQ(icon->text(), QStringLiteral("Syncing\u2026"));
    // The round took no time on the test's clock: the symbol stays its two seconds.
    clock.advance(1900ms);
    EXPECT_EQ(icon->text(), QStringLiteral("Syncing\u2026"));
    // Now 2200 ms after the round, which leaves 200 ms beyond the two seconds for the fade.
    clock.advance(300ms);
    EXPECT_EQ(icon->text(), QString());
    EXPECT_DOUBLE_EQ(icon->alpha(), 0);

    harness.stop();
    blockOn(primary->coordinator().syncNow());
    // Either outcome ends the wait; the text below then tells whether it was the right one.
    ASSERT_TRUE(runUntil([&] {
        return primary->syncStatus().kind() == SyncStatus::Kind::offline ||
               primary->syncStatus().kind() == SyncStatus::Kind::failed;
    }));
    EXPECT_EQ(icon->text(), QStringLiteral("Offline"));
    EXPECT_EQ(icon->symbol(), QStringLiteral("icloud.slash"));
    EXPECT_TRUE(icon->toolTip().startsWith(QStringLiteral("Offline")));
    // Five times as long as the syncing symbol stays, to show that the offline one doesn't fade.
    clock.advance(10s);
    EXPECT_DOUBLE_EQ(icon->alpha(), 1);
    harness.startAgain();
    blockOn(primary->shutdown());
}

// A long queue drains over many turns of the window, each of them taking
// a tenth of a second of the test's time: at each the symbol reads
// "Syncing…" and keeps turning, long past its two seconds, and it fades
// only once the round that sent the last change has ended.
TEST_F(MainWindowServer, ALongQueueShowsSyncingUntilItsLastChangeIsSent)
{
    auto primary = model();
    RoutedWindow routed(*primary, defaults);
    app::SyncStatusIcon* icon = routed.window->statusIcon();
    blockOn(primary->startSync());
    ASSERT_TRUE(runUntil([&] { return primary->syncStatus().kind() == SyncStatus::Kind::idle; }));
    // Lets the first round's symbol fade, so that what is seen later comes from the paste alone.
    clock.advance(3s);
    ASSERT_TRUE(runUntil([&] { return icon->text().isEmpty(); }));

    constexpr qint64 pasted = 40;
    const QString inbox = ann.inboxId();
    for (qint64 i = 0; i < pasted; ++i) {
        primary->engine().tasks().createTask(inbox, QStringLiteral("Pasted line %1").arg(i), {});
    }
    // Counts the changes not yet sent, straight from the store's table.
    const auto queued = [&] {
        return primary->store().read(
            [](sql::Handle& h) { return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM pending"))->integer(); });
    };
    struct Seen {
        qint64 left;
        QString text;
        QString tip;
        QString symbol;
        bool turning;
    };
    std::vector<Seen> midway;
    const QDateTime pasteTime = clock.now();
    QObject::connect(primary.get(), &app::AppModel::storeDidChange, icon, [&] {
        const qint64 left = queued();
        // Only turns in the middle of the drain count: at 40 nothing has been sent yet, at 0 the
        // queue is empty and the symbol may fade. The clock steps before the icon is read, so a
        // symbol that ran out too early would be caught.
        if (left > 0 && left < pasted) {
            clock.advance(100ms);
            midway.push_back({left, icon->text(), icon->toolTip(), icon->symbol(), icon->isRotating()});
        }
    });
    // The paste's nudge, then the coordinator's debounce.
    primary->coordinator().nudge();
    drainEvents();
    clock.advance(400ms);
    ASSERT_TRUE(runUntil([&] { return queued() == 0 && primary->syncStatus().kind() == SyncStatus::Kind::idle; }));

    // The debounce gives 400 ms and each turn recorded 100 ms, so it takes 27 turns, 3100 ms, to
    // pass. Passing also means that midway isn't empty, which front() and back() below rely on.
    ASSERT_GT(pasteTime.msecsTo(clock.now()), 3000) << "the drain outlasted the symbol's two seconds";
    // The queue shrank from one turn to another, so it didn't go out in a single step.
    EXPECT_GT(midway.front().left, midway.back().left);
    for (const Seen& seen : midway) {
        SCOPED_TRACE(seen.left);
        EXPECT_EQ(seen.text, QStringLiteral("Syncing\u2026"));
        EXPECT_EQ(seen.tip, QStringLiteral("Syncing\u2026"));
        EXPECT_EQ(seen.symbol, app::SyncStatusIcon::syncingSymbol);
        EXPECT_TRUE(seen.turning);
    }
    clock.advance(200ms);
    EXPECT_EQ(icon->text(), QString()) << "faded once the round ended";
    blockOn(primary->shutdown());
}

// After a long outage the loop waits a minute of back-off; with the server
// back, Sync Now is offered and sends what is queued at once.
TEST_F(MainWindowServer, SyncNowAfterALongOutageSendsTheQueueAtOnce)
{
    auto primary = model();
    RoutedWindow routed(*primary, defaults);
    kit::ActionRouter& router = routed.router;
    app::MainWindowController& window = *routed.window;
    const auto& bar = routed.bar;
    const std::vector<QAction*> found = bar->items(QStringLiteral("syncNow:"));
    ASSERT_EQ(found.size(), 1u);
    QAction* syncNow = found[0];
    // No menu is opened here, so the items are validated by hand. It must be done again after a
    // change of status, as trigger() does nothing on a disabled action.
    const auto validate = [&] {
        for (QMenu* menu : bar->menus()) {
            router.validateMenu(menu, window.window());
        }
    };

    blockOn(primary->startSync());
    ASSERT_TRUE(runUntil([&] { return primary->syncStatus().kind() == SyncStatus::Kind::idle; }));
    validate();
    EXPECT_TRUE(syncNow->isEnabled()) << "signed in";

    const QString inbox = ann.inboxId();
    harness.stop();
    // Each attempt is waited for before the next, so that eight failures follow one another and
    // lengthen the back-off.
    for (int failed = 0; failed < 8; ++failed) {
        blockOn(primary->coordinator().syncNow());
    }
    ASSERT_TRUE(runUntil([&] { return primary->syncStatus().kind() == SyncStatus::Kind::offline; }));
    // Made while the server is down, so it has to wait in the queue; its id finds the pending
    // entry afterwards.
    const QString id = primary->engine().tasks().createTask(inbox, QStringLiteral("Paint"), {}).id;
    harness.startAgain();

    validate();
    ASSERT_TRUE(syncNow->isEnabled()) << "offline";
    const QDateTime before = clock.now();
    syncNow->trigger();
    ASSERT_TRUE(runUntil([&] { return primary->syncStatus().kind() == SyncStatus::Kind::idle; }));
    // The clock stands still unless the test advances it, so a round that waited for the back-off
    // would never have run.
    EXPECT_EQ(clock.now(), before) << "no back-off was waited out";
    EXPECT_FALSE(primary->store().pending(EntityType::task, id).has_value()) << "the server took the to-do";
    blockOn(primary->shutdown());
}

// Each Sync Now is a round of its own: the second waits for the first and
// then walks again.
TEST_F(MainWindowServer, SyncNowTwiceRunsTwoRounds)
{
    auto primary = model();
    RoutedWindow routed(*primary, defaults);
    kit::ActionRouter& router = routed.router;
    app::MainWindowController& window = *routed.window;
    const auto& bar = routed.bar;
    blockOn(primary->startSync());
    ASSERT_TRUE(runUntil([&] { return primary->syncStatus().kind() == SyncStatus::Kind::idle; }));
    // Counts the rounds by the server's log, where each walk leaves one request for the root.
    const auto walks = [&] { return harness.logLines.filter(QStringLiteral("socket GET /root")).size(); };
    const qsizetype before = walks();
    QAction* syncNow = bar->items(QStringLiteral("syncNow:")).front();
    // Triggered twice with no wait in between, so the second request arrives before the first
    // round has been seen to end.
    for (int i = 0; i < 2; ++i) {
        router.validate(syncNow, window.window());
        syncNow->trigger();
    }
    ASSERT_TRUE(runUntil([&] { return walks() == before + 2; }));
    // The wait above stops as soon as the second walk is logged. Draining once more gives a
    // surplus third one the chance to show.
    drainEvents();
    EXPECT_EQ(walks(), before + 2);
    blockOn(primary->shutdown());
}

} // namespace
} // namespace tf::testing
