/*
 * Drives the list pane against a live server and checks that another client's edits reach the
 * drawn rows, and that a tick is sent late and can be taken back. Each test seeds its records
 * through the server's API, syncs once so that the model holds them, selects a list and then polls
 * with runUntil, since the rows follow asynchronously. The checks read what the pane has drawn or
 * what the server answers, not the model's store.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "core/net/SyncCoordinator.h"
#include "testing/app/ServerWindowsFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;

// Ann's to-do list against the stand-in server on 127.0.0.1 in development
// mode, over the real socket; Bob edits through the server's API.
class TaskListServer : public ServerWindowsFixture {
protected:
    void SetUp() override
    {
        anns = model(ann, &Clock::system());
        showPane(*anns);
        startSyncing(*anns);
    }

    QStringList titles() const { return shownTitles(); }
};

TEST_F(TaskListServer, ASecondClientsToDosArriveLiveAndItsInvitationShowsTheCard)
{
    const QString list = st::newId();
    ok(ann.createList(list, QStringLiteral("Shared")));
    ok(ann.createTask(st::newId(), list, QStringLiteral("Paint")));
    shareList(ann, list, bob, bobMail);
    blockOn(anns->coordinator().syncNow());
    anns->setSelection(app::Selection::list(list));
    // The pane has to settle on "Paint" alone first, so that a "Buy brushes" seen later can only
    // have come in live.
    ASSERT_TRUE(runUntil([&] { return titles() == QStringList{"Paint"}; })) << titles().join(", ").toStdString();

    // The flag latches, because the slide may be over by the time runUntil sees the title. Slots
    // run in the order they were connected, and the pane connected its own in its constructor, so
    // this one looks after the pane has answered the change.
    bool animated = false;
    QObject::connect(anns.get(), &app::AppModel::storeDidChange, listPane, [&] { animated = animated || listPane->table()->isAnimating(); });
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
    blockOn(anns->coordinator().syncNow());
    anns->setSelection(app::Selection::list(bobs));
    ASSERT_TRUE(runUntil([&] { return listPane->pendingInvitation().has_value(); }));
    ASSERT_EQ(listPane->drawnRows().size(), 1u);
    // The pointer leads into the pane's own rows and holds only until they are replaced, so no
    // events are run while it is in use.
    const app::TaskListInvitation* shown = listPane->drawnRows().front().pendingInvitation();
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
    blockOn(anns->coordinator().syncNow());
    anns->setSelection(app::Selection::list(list));
    ASSERT_TRUE(runUntil([&] { return titles().size() == 2; })) << titles().join(", ").toStdString();
    // Looks the box up by to-do at every call, because a reload may move rows between widgets.
    // Null means that no live row shows the to-do.
    const auto check = [&](const QString& id) -> app::ThemeCheckbox* {
        for (int row = 0; row < static_cast<int>(listPane->drawnRows().size()); ++row) {
            auto* card = qobject_cast<app::TaskRowView*>(listPane->table()->widgetForRow(row));
            if (card && card->cell()->content().task.id == id) {
                return card->cell()->check();
            }
        }
        return nullptr;
    };
    const auto doneOnServer = [&](const QString& id) {
        const JSONValue::Array objects = st::items(ann.getIds(QStringLiteral("/tasks"), {id}).body, "objects");
        return !objects.empty() && st::at(objects.front(), "completed").boolValue().value_or(false);
    };

    // The bank's tick is taken back at once; the letter's is ticked after it.
    ASSERT_NE(check(bank), nullptr);
    check(bank)->click();
    // The first click is fully answered before the box is looked up again for the second.
    drainEvents();
    check(bank)->click();
    drainEvents();
    ASSERT_NE(check(letter), nullptr);
    check(letter)->click();
    EXPECT_FALSE(doneOnServer(letter)) << "nothing is sent before the delay";
    ASSERT_TRUE(runUntil([&] { return doneOnServer(letter); })) << "the tick reaches the server";
    // The bank's tick came before the letter's, so its delay would have run out by now as well.
    // The extra sync gives anything still queued its chance to go out before the check.
    blockOn(anns->coordinator().syncNow());
    EXPECT_FALSE(doneOnServer(bank)) << "the cancelled tick sent nothing";
}

} // namespace
} // namespace tf::testing
