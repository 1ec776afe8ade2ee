#pragma once

// Test code only: window models of Ann and Bob against the stand-in server
// on 127.0.0.1 in development mode, over the real socket, on the test's
// clock, of which only the coordinator's debounce is ever let pass. Each
// model has a store of its own; files go through one shared file cache.

#include "app/shell/AppModel.h"
#include "core/media/FileCache.h"
#include "core/net/NetworkWatcher.h"
#include "kit/actions/ScriptedPrompter.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QSettings>
#include <QTemporaryDir>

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

    const QByteArray savedHome = qgetenv("TF_APP_HOME");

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

    std::unique_ptr<app::AppModel> model(const st::SyncTestClient& client)
    {
        app::AppModel::Sources s;
        s.clock = &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(client.userId + QStringLiteral(".sqlite"));
        s.settings = &defaults;
        s.prompter = &prompter;
        s.choosePicture = [this](QWidget*, std::function<void(const QString&)> answer) { answer(chosen); };
        const app::Account account{harness.base(), client.userId + QStringLiteral("@example.org"),
            QString::fromUtf8(client.token), client.userId};
        return std::make_unique<app::AppModel>(account, s);
    }
    void startSyncing(app::AppModel& m)
    {
        blockOn(m.startSync());
        ASSERT_TRUE(runUntil([&] { return m.syncStatus().kind() == SyncStatus::Kind::idle; }));
        drainEvents();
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
