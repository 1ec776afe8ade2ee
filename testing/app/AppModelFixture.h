#pragma once

// Test code only: window models over a temporary application home, a fake
// socket that never reaches a server, the test's clock and a scripted
// prompter; what each model signals is counted.

#include "app/shell/AppModel.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/ScriptedPrompter.h"
#include "kit/desktop/AppearanceService.h"
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/AppHomeFixture.h"
#include "testing/net/FakeWebSocket.h"
#include "testing/session/FakeIdleSource.h"
#include "testing/store/RecordMakers.h"
#include "platform/session/SessionState.h"
#include "platform/session/TimeChanges.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>

#include <map>
#include <memory>
#include <vector>

namespace tf::testing {

// Every signal of one model, counted, and the order in which the store
// change and selection signals came.
struct ModelSignals {
    int storeChanges = 0;
    int revisionMoves = 0;
    int selections = 0;
    int taskSelections = 0;
    int syncStatuses = 0;
    std::vector<QString> toasts;
    std::vector<QString> order;
    // Ends the connections with the counts: a model often outlives them.
    QObject scope;

    explicit ModelSignals(app::AppModel& model)
    {
        QObject::connect(&model, &app::AppModel::storeDidChange, &scope, [this] {
            ++storeChanges;
            order.push_back(QStringLiteral("store"));
        });
        QObject::connect(&model, &app::AppModel::revisionsDidMove, &scope, [this] { ++revisionMoves; });
        QObject::connect(&model, &app::AppModel::selectionDidChange, &scope, [this] {
            ++selections;
            order.push_back(QStringLiteral("selection"));
        });
        QObject::connect(&model, &app::AppModel::taskSelectionDidChange, &scope, [this] {
            ++taskSelections;
            order.push_back(QStringLiteral("tasks"));
        });
        QObject::connect(&model, &app::AppModel::syncStatusDidChange, &scope, [this] { ++syncStatuses; });
        QObject::connect(&model, &app::AppModel::showToast, &scope,
            [this](const QString& message, bool) { toasts.push_back(message); });
    }
};

// Runs the event loop until `done` holds or 20 s pass (a hang, not a timing).
template <class F>
bool runUntil(F done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// Lets every event queued so far (and what those queue) run.
inline void drainEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

class AppModelFixture : public AppHomeFixture {
protected:
    // The next test starts light, whatever look this one picked.
    ~AppModelFixture() override { kit::ApplicationPalette::show(false); }

    FakeClock clock{QDateTime::fromString(QStringLiteral("2024-03-04T12:00:40.200Z"), Qt::ISODateWithMs)};
    std::shared_ptr<FakeWebSocketConnector> connector = std::make_shared<FakeWebSocketConnector>();
    kit::ScriptedPrompter prompter;
    std::shared_ptr<FakeIdleSource> idle = std::make_shared<FakeIdleSource>(0.0);
    SessionState session;
    TimeChanges timeChanges;
    bool active = true;
    bool reduced = false;
    QString zone = QStringLiteral("Europe/Berlin");
    QSettings defaults{root.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    // A look picked in the settings reaches the widgets' own colours (scroll
    // bars, fields), as in the program.
    kit::AppearanceService appearance;

    app::Account account{QStringLiteral("http://127.0.0.1:1"), QStringLiteral("ann@example.com"),
        QStringLiteral("secret-token"), QStringLiteral("u-ann")};

    app::AppModel::Sources sources()
    {
        app::AppModel::Sources s;
        s.clock = &clock;
        s.idle = idle;
        s.session = &session;
        s.timeChanges = &timeChanges;
        s.applicationActive = [this] { return active; };
        s.reduceMotion = [this] { return reduced; };
        s.timeZoneID = [this] { return zone; };
        s.connector = connector;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.prompter = &prompter;
        s.settings = &defaults;
        s.appearance = &appearance;
        return s;
    }

    std::unique_ptr<app::AppModel> primary() { return std::make_unique<app::AppModel>(account, sources()); }

    static QString addList(app::AppModel& model, const QString& title)
    {
        return model.engine().tasks().createList(title).id;
    }
    // The account's inbox, as the server makes it for every account.
    QString addInbox(app::AppModel& model)
    {
        ListRecord inbox = testing::makeList(QStringLiteral("inbox-") + account.userID);
        inbox.isInbox = true;
        inbox.title = QStringLiteral("Inbox of ") + account.email;
        model.store().write([&](sql::Handle& h) {
            RowCoding::insert(h, inbox);
            RowCoding::insert(h, testing::makeMembership(QStringLiteral("m-") + inbox.id, account.userID, inbox.id));
        });
        return inbox.id;
    }
};

} // namespace tf::testing
