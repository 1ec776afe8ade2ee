/*
 * Runs the to-do list pane against a live server, once for changes another client makes and once
 * for ticks made in the pane itself. The fixture builds model, window and pane, starts the sync
 * and waits until it is idle before a test begins. Each test then creates its data through the
 * server's API, calls syncNow to bring it into the model, and only after that selects the list.
 * Results arrive asynchronously, so the tests wait with runUntil on what the pane draws or on what
 * the server answers.
 */
#include "app/tasks/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/shell/marks/ThemeCheckbox.h"
#include "app/tasks/TaskCell.h"
#include "app/tasks/TaskRowView.h"
#include "app/tasks/TaskTableView.h"
#include "core/net/NetworkWatcher.h"
#include "core/net/SyncCoordinator.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;

// Ann's to-do list against the stand-in server on 127.0.0.1 in development
// mode, over the real socket; Bob edits through the server's API.
class TaskListServer : public AnnAndBobFixture {
protected:
    // Declared first and so destroyed last, because the settings file and the store both live in
    // this folder.
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    std::unique_ptr<app::AppModel> model;
    app::DeferredWork deferred{Clock::system()};
    // Declared after the model and the deferred work, so it is destroyed before them and takes its
    // child, the pane, along while both still exist.
    QWidget window;
    app::TaskListViewController* pane = nullptr;

    void SetUp() override
    {
        app::AppModel::Sources s;
        // The factory gives a null pointer, so the model runs here without a network watcher.
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(QStringLiteral("ann.sqlite"));
        s.settings = &defaults;
        const app::Account account{harness.base(), annMail, QString::fromUtf8(ann.token), ann.userId};
        model = std::make_unique<app::AppModel>(account, s);
        app::TaskListViewController::Options options;
        options.deferred = &deferred;
        // A fixed answer keeps the tests from depending on whether the desktop really activates
        // the window.
        options.windowIsActive = [] { return true; };
        pane = new app::TaskListViewController(*model, options, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
        window.resize(560, 700);
        window.show();
        blockOn(model->startSync());
        ASSERT_TRUE(runUntil([&] { return model->syncStatus().kind() == SyncStatus::Kind::idle; }));
    }
    // Waits for the shutdown while window, pane and store folder still exist; the members are
    // destroyed only after this returns.
    void TearDown() override { blockOn(model->shutdown()); }

    QStringList titles() const
    {
        QStringList out;
        for (const app::TaskListRow& row : pane->drawnRows()) {
            // A row without content has no to-do title and is passed over, so the result can be
            // shorter than the drawn rows.
            if (row.content()) {
                out.append(row.content()->task.title);
            }
        }
        return out;
    }
};

TEST_F(TaskListServer, ASecondClientsToDosArriveLiveAndItsInvitationShowsTheCard)
{
    const QString list = st::newId();
    ok(ann.createList(list, QStringLiteral("Shared")));
    ok(ann.createTask(st::newId(), list, QStringLiteral("Paint")));
    shareList(ann, list, bob, bobMail);
    blockOn(model->coordinator().syncNow());
    model->setSelection(app::Selection::list(list));
    ASSERT_TRUE(runUntil([&] { return titles() == QStringList{"Paint"}; })) << titles().join(", ").toStdString();

    bool animated = false;
    // The flag stays set once an animation has been seen. The slide may be over by the time
    // runUntil notices the new title, so asking the table afterwards could miss it.
    QObject::connect(model.get(), &app::AppModel::storeDidChange, pane, [&] { animated = animated || pane->table()->isAnimating(); });
    ok(bob.createTask(st::newId(), list, QStringLiteral("Buy brushes")));
    ASSERT_TRUE(runUntil([&] { return titles().contains(QStringLiteral("Buy brushes")); }))
        << titles().join(", ").toStdString();
    EXPECT_TRUE(animated) << "the new row slides in";

    // Bob's own list, to which he invites Ann: the card, not its to-dos.
    const QString bobs = st::newId();
    ok(bob.createList(bobs, QStringLiteral("Bob's trip")));
    ok(bob.createTask(st::newId(), bobs, QStringLiteral("Tickets")));
    ok(bob.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", st::newId()}, {"list_id", bobs}, {"email", annMail}, {"role", "editor"}})));
    blockOn(model->coordinator().syncNow());
    model->setSelection(app::Selection::list(bobs));
    ASSERT_TRUE(runUntil([&] { return pane->pendingInvitation().has_value(); }));
    // A count of one shows that "Tickets" is not drawn beside the card.
    ASSERT_EQ(pane->drawnRows().size(), 1u);
    const app::TaskListInvitation* shown = pane->drawnRows().front().pendingInvitation();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->role, QStringLiteral("editor"));
    EXPECT_FALSE(shown->isFolder);
}

TEST_F(TaskListServer, ATickReachesTheServerAfterTheDelayAndACancelledOneNever)
{
    const QString list = st::newId();
    const QString bank = st::newId();
    const QString letter = st::newId();
    ok(ann.createList(list, QStringLiteral("Errands")));
    ok(ann.createTask(bank, list, QStringLiteral("Call the bank")));
    ok(ann.createTask(letter, list, QStringLiteral("Post the letter")));
    blockOn(model->coordinator().syncNow());
    model->setSelection(app::Selection::list(list));
    ASSERT_TRUE(runUntil([&] { return titles().size() == 2; })) << titles().join(", ").toStdString();
    // Finds the checkbox by the to-do's id at each use, since a row's index and widget may differ
    // after a click. Gives null when no row view shows that id.
    const auto check = [&](const QString& id) -> app::ThemeCheckbox* {
        for (int row = 0; row < static_cast<int>(pane->drawnRows().size()); ++row) {
            auto* card = qobject_cast<app::TaskRowView*>(pane->table()->widgetForRow(row));
            if (card && card->cell()->content().task.id == id) {
                return card->cell()->check();
            }
        }
        return nullptr;
    };
    // False also covers a to-do the server did not return or one without the field, so only a true
    // answer proves anything about the tick.
    const auto doneOnServer = [&](const QString& id) {
        const JSONValue::Array objects = st::items(ann.getIds(QStringLiteral("/tasks"), {id}).body, "objects");
        return !objects.empty() && st::at(objects.front(), "completed").boolValue().value_or(false);
    };

    // The bank's tick is taken back at once; the letter's is ticked after it.
    ASSERT_NE(check(bank), nullptr);
    check(bank)->click();
    drainEvents();
    check(bank)->click();
    drainEvents();
    ASSERT_NE(check(letter), nullptr);
    check(letter)->click();
    EXPECT_FALSE(doneOnServer(letter)) << "nothing is sent before the delay";
    ASSERT_TRUE(runUntil([&] { return doneOnServer(letter); })) << "the tick reaches the server";
    // The letter was ticked after the bank, so its arrival means a tick still waiting for the bank
    // would have come due as well. One more sync then gives any leftover change the chance to go
    // out before the check.
    blockOn(model->coordinator().syncNow());
    EXPECT_FALSE(doneOnServer(bank)) << "the cancelled tick sent nothing";
}

} // namespace
} // namespace tf::testing
