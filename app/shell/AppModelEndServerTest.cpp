// A session that ends while its engine is in the middle of a walk, a push or
// a reconnect (signed out, a window closed, or the engine simply let go):
// the work left over ends by itself, after the model and the session's
// clock have gone, and a signed-out session opens no socket again.

#include "app/shell/AppModel.h"

#include "core/net/NetworkWatcher.h"
#include "core/net/QtWebSocketConnector.h"
#include "core/net/SyncCoordinator.h"
#include "core/net/SocketTransport.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/AppModelFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::AppModel;

// The program's connector, counting the sockets it opens.
class CountingConnector final : public WebSocketConnector {
public:
    int opened = 0;
    QCoro::Task<std::shared_ptr<WebSocketConnection>> connect(QUrl url) override
    {
        opened += 1;
        co_return co_await real_.connect(std::move(url));
    }

private:
    QtWebSocketConnector real_;
};

class AppModelEnd : public AnnAndBobFixture {
protected:
    std::unique_ptr<FakeClock> clock = std::make_unique<FakeClock>();
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    std::shared_ptr<CountingConnector> connector = std::make_shared<CountingConnector>();
    std::unique_ptr<AppModel> model;

    void makeModel()
    {
        AppModel::Sources s;
        s.clock = clock.get();
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(QStringLiteral("ann.sqlite"));
        s.settings = &defaults;
        s.connector = connector;
        const app::Account account{harness.base(), annMail, QString::fromUtf8(ann.token), ann.userId};
        model = std::make_unique<AppModel>(account, s);
    }
    // Told by the coordinator itself, as a round starts and ends: the
    // model's own status comes a turn later, when a fast round may be over.
    bool roundRunning = false;
    Subscription rounds;
    void watchRounds()
    {
        rounds = model->coordinator().onStatus(
            [this](const SyncStatus& status) { roundRunning = status.kind() == SyncStatus::Kind::syncing; });
    }
    bool syncing() const { return roundRunning; }
    void syncedOnce()
    {
        blockOn(model->startSync());
        ASSERT_TRUE(runUntil([&] { return model->syncStatus().kind() == SyncStatus::Kind::idle; }));
        drainEvents();
    }
    // Lets the clock run to its next deadline within `upTo`.
    void advanceWithin(Clock::Duration upTo)
    {
        const std::optional<QDateTime> next = clock->nextDeadline();
        if (next && clock->now().msecsTo(*next) <= upTo.count()) {
            clock->advance(Clock::Duration(clock->now().msecsTo(*next)));
        }
    }
};

enum class Moment { firstWalk, push, reconnect };
enum class Ending { signOut, windowCloses, engineDropped };

TEST_F(AppModelEnd, WorkUnderWayOutlivesItsWindowOrItsEngineAndEndsByItselfAfterASignOutThatNeverReconnects)
{
    ok(ann.createList(st::newId(), QStringLiteral("Home")));
    struct Case {
        const char* name;
        Moment moment;
        Ending ending;
    };
    const Case cases[] = {
        {"sign-out during the first walk", Moment::firstWalk, Ending::signOut},
        {"sign-out during a push", Moment::push, Ending::signOut},
        {"sign-out during a reconnect", Moment::reconnect, Ending::signOut},
        {"a window closes during the first walk", Moment::firstWalk, Ending::windowCloses},
        {"a window closes during a push", Moment::push, Ending::windowCloses},
        {"a window closes during a reconnect", Moment::reconnect, Ending::windowCloses},
        {"the engine is let go during the first walk", Moment::firstWalk, Ending::engineDropped},
        {"the engine is let go during a push", Moment::push, Ending::engineDropped},
        {"the engine is let go during a reconnect", Moment::reconnect, Ending::engineDropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock = std::make_unique<FakeClock>();
        QFile::remove(folder.filePath(QStringLiteral("ann.sqlite")));
        makeModel();
        AppModel::Sources second;
        second.clock = clock.get();
        second.settings = &defaults;
        second.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        second.timeZoneID = [] { return QStringLiteral("UTC"); };
        auto window = std::make_unique<AppModel>(*model, second);
        watchRounds();
        if (c.moment == Moment::firstWalk) {
            blockOn(model->startSync());
        } else {
            syncedOnce();
        }
        if (c.moment == Moment::push) {
            model->engine().tasks().createTask(ann.inboxId(), QStringLiteral("Paint"), {});
            model->coordinator().nudge();
            ASSERT_TRUE(runUntil([&] {
                advanceWithin(std::chrono::milliseconds(400));
                return syncing();
            }));
        }
        if (c.moment == Moment::reconnect) {
            harness.stop();
            harness.startAgain();
            // The drop's jitter, then the debounce: the round connects anew.
            ASSERT_TRUE(runUntil([&] {
                advanceWithin(std::chrono::seconds(10));
                return syncing();
            }));
        }
        ASSERT_TRUE(syncing());
        if (c.ending == Ending::windowCloses) {
            blockOn(window->shutdown());
            window.reset();
            EXPECT_TRUE(runUntil([&] { return !roundRunning; })) << "the round under way went on for the window still open";
        }
        const std::weak_ptr<SyncEngine> engine = model->engine().weak_from_this();
        const int opened = connector->opened;
        // Let go without a word: no shutdown, whatever runs is on its own.
        if (c.ending != Ending::engineDropped) {
            blockOn(model->shutdown());
        }
        rounds.cancel();
        window.reset();
        model.reset();
        if (c.ending == Ending::engineDropped) {
            // The session's clock runs on: nothing but the engine's own end
            // ends the work.
            EXPECT_TRUE(runUntil([&] {
                advanceWithin(std::chrono::seconds(10));
                return engine.expired();
            })) << "the engine let go was never let go by its work";
        }
        clock.reset();
        EXPECT_TRUE(runUntil([&] { return engine.expired(); })) << "the work left over never ended";
        if (c.ending != Ending::engineDropped) {
            EXPECT_EQ(connector->opened, opened) << "a signed-out session opened a socket";
        }
        drainEvents();
    }
}

} // namespace
} // namespace tf::testing
