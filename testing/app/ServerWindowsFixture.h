#pragma once

// Test code only: window models of Ann and Bob against the stand-in server
// on 127.0.0.1 in development mode, over the real socket, on the test's
// clock, of which only the coordinator's debounce is ever let pass (or on
// the system's, for tests that wait out the program's own delays). Each
// model has a store of its own; files go through one shared file cache.
// A to-do list pane can be shown over a model in a window of its own.

#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/tasks/list/TaskListViewController.h"
#include "core/media/FileCache.h"
#include "core/net/NetworkWatcher.h"
#include "core/net/WebSocketConnector.h"
#include "kit/actions/ScriptedPrompter.h"
#include "kit/actions/UndoManager.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace tf::testing {

class ServerWindowsFixture : public AnnAndBobFixture {
protected:
    FakeClock clock;
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    kit::ScriptedPrompter prompter;
    // What the picture chooser answers.
    QString chosen;
    // The windows of Ann and Bob, once a test makes them; shut down in
    // TearDown.
    std::unique_ptr<app::AppModel> anns, bobs;
    // The shown pane's delayed work and its commands' undo steps.
    app::DeferredWork deferred{Clock::system()};
    kit::UndoManager undo;
    // Closed before the models it shows go.
    std::unique_ptr<QWidget> window;
    app::TaskListViewController* listPane = nullptr;

    const QByteArray savedHome = qgetenv("TF_APP_HOME");
    // The models' web sockets; none: the program's own.
    std::shared_ptr<WebSocketConnector> socketConnector;

    ServerWindowsFixture()
    {
        qputenv("TF_APP_HOME", folder.filePath(QStringLiteral("home")).toUtf8());
        FileCache::setShared(FileCache::create(folder.filePath(QStringLiteral("cache"))));
    }
    ~ServerWindowsFixture() override
    {
        FileCache::setShared(nullptr);
        if (savedHome.isEmpty()) {
            qunsetenv("TF_APP_HOME");
        } else {
            qputenv("TF_APP_HOME", savedHome);
        }
    }
    void TearDown() override
    {
        for (auto* m : {bobs.get(), anns.get()}) {
            if (m) {
                blockOn(m->shutdown());
            }
        }
    }

    // The client's window model, on the test's clock unless told otherwise.
    std::unique_ptr<app::AppModel> model(const st::SyncTestClient& client, Clock* on = nullptr)
    {
        app::AppModel::Sources s;
        s.clock = on ? on : &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(client.userId + QStringLiteral(".sqlite"));
        s.settings = &defaults;
        s.connector = socketConnector;
        s.prompter = &prompter;
        s.choosePicture = [this](QWidget*, std::function<void(const QString&)> answer) { answer(chosen); };
        const QString mail = client.userId == bob.userId ? bobMail : annMail;
        const app::Account account{harness.base(), mail, QString::fromUtf8(client.token), client.userId};
        return std::make_unique<app::AppModel>(account, s);
    }
    void startSyncing(app::AppModel& m)
    {
        blockOn(m.startSync());
        ASSERT_TRUE(runUntil([&] { return m.syncStatus().kind() == SyncStatus::Kind::idle; }));
        drainEvents();
    }
    // Ann's list `list` holding the to-do `task`, shared with Bob, and both
    // their window models syncing.
    void shareOneToDoAndSync(const QString& list, const QString& task)
    {
        ok(ann.createList(list, QStringLiteral("Home")));
        ok(ann.createTask(task, list, QStringLiteral("Paint the fence")));
        shareList(ann, list, bob, bobMail);
        anns = model(ann);
        bobs = model(bob);
        startSyncing(*anns);
        startSyncing(*bobs);
    }
    // The model's to-do list pane filling a shown window, its commands'
    // undo steps on `undo`.
    app::TaskListViewController& showPane(app::AppModel& m)
    {
        window = std::make_unique<QWidget>();
        app::TaskListViewController::Options options;
        options.deferred = &deferred;
        options.windowIsActive = [] { return true; };
        options.undo = &undo;
        listPane = new app::TaskListViewController(m, options, window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(listPane);
        window->resize(560, 700);
        window->show();
        return *listPane;
    }
    // The titles of the shown pane's to-do rows, in order.
    QStringList shownTitles() const
    {
        QStringList out;
        for (const app::TaskListRow& row : listPane->drawnRows()) {
            if (row.content()) {
                out.append(row.content()->task.title);
            }
        }
        return out;
    }
    // Lets the coordinator's debounce pass once it sleeps on it.
    bool advanceDebounce()
    {
        const std::optional<QDateTime> next = clock.nextDeadline();
        if (next && clock.now().msecsTo(*next) <= 400) {
            clock.advance(Clock::Duration(clock.now().msecsTo(*next)));
        }
        return false;
    }
    // Runs the event loop, debounces let pass, until `done` holds.
    bool syncUntil(const std::function<bool()>& done)
    {
        return runUntil([&] { return advanceDebounce() || done(); });
    }
};

} // namespace tf::testing
