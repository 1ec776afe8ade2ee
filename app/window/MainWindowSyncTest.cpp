/*
 * Tests the sync icon inside a window, and the animate and crossfade helpers, by advancing the
 * fixture's clock in steps and reading the state after each. Statuses go in through the model, so
 * the path from the model to the window and on to the icon is covered too. The durations are
 * chosen around the 2000 ms minimum, the 100 ms fade and the 16 ms frame, so a change to one of
 * those means going through the sums here.
 */
#include "app/window/MainWindowController.h"

#include "app/tasks/list/TaskListViewController.h"
#include "app/views/Crossfade.h"
#include "app/views/Motion.h"
#include "app/window/SyncStatusIcon.h"
#include "testing/app/MainWindowFixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;
using app::MainWindowController;

class SyncIconTest : public MainWindowFixture {
protected:
    // A member, while each window is a local of its test: the window is destroyed first and so
    // does not outlive the model it refers to.
    std::unique_ptr<app::AppModel> model = primary();

    std::unique_ptr<MainWindowController> window()
    {
        auto w = makeWindow(*model);
        w->showWindow();
        return w;
    }
};

TEST_F(SyncIconTest, AShortSyncStaysTheMinimumTimeThenFades)
{
    auto w = window();
    app::SyncStatusIcon* icon = w->statusIcon();
    // The model starts in a round.
    EXPECT_EQ(icon->text(), QStringLiteral("Syncing\u2026"));
    EXPECT_EQ(icon->symbol(), QStringLiteral("arrow.triangle.2.circlepath"));
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Syncing\u2026"));
    EXPECT_EQ(icon->accessibleName(), QStringLiteral("Syncing\u2026"));
    EXPECT_TRUE(icon->isRotating());
    // The icon starts at opacity 0 and fades in over 100 ms, so it is whole just now.
    clock.advance(100ms);
    EXPECT_DOUBLE_EQ(icon->alpha(), 1);

    // Idle comes 500 ms into the round, which leaves 1500 ms to wait. After the next 1400 ms the
    // icon must still be untouched.
    clock.advance(400ms);
    model->syncStatusChanged(SyncStatus::idle(clock.now()));
    EXPECT_TRUE(w->syncIconHidePending());
    clock.advance(1400ms);
    EXPECT_DOUBLE_EQ(icon->alpha(), 1);
    EXPECT_EQ(icon->text(), QStringLiteral("Syncing\u2026"));
    // Two seconds after the round began, the fade of a tenth of a second.
    clock.advance(150ms);
    // At 2050 ms the wait is over and the fade about half done, so the opacity lies strictly
    // between its ends.
    EXPECT_FALSE(w->syncIconHidePending());
    EXPECT_GT(icon->alpha(), 0);
    EXPECT_LT(icon->alpha(), 1);
    // The fade ends by 2150 ms, and its completion clears the words, symbol and turning checked
    // below.
    clock.advance(100ms);
    EXPECT_DOUBLE_EQ(icon->alpha(), 0);
    EXPECT_EQ(icon->text(), QString());
    EXPECT_EQ(icon->symbol(), QString());
    EXPECT_EQ(icon->toolTip(), QString());
    EXPECT_FALSE(icon->isRotating());
}

TEST_F(SyncIconTest, EachProblemShowsItsWordsUntilTheStatusChanges)
{
    // One status with the picture and tool tip it must give; the tip joins the text and the detail
    // with a colon.
    struct Case {
        SyncStatus status;
        QString text;
        QString symbol;
        QString tip;
    };
    // Offline comes twice because an empty detail must leave the bare word, with no colon after
    // it. The limited status has its own words as the text, so its tip has no second part.
    const std::vector<Case> cases{
        {SyncStatus::failed(QStringLiteral("The server said no.")), QStringLiteral("Couldn't sync"),
            QStringLiteral("exclamationmark.arrow.triangle.2.circlepath"), QStringLiteral("Couldn't sync: The server said no.")},
        {SyncStatus::offline(QStringLiteral("No network.")), QStringLiteral("Offline"), QStringLiteral("icloud.slash"),
            QStringLiteral("Offline: No network.")},
        {SyncStatus::offline(QString()), QStringLiteral("Offline"), QStringLiteral("icloud.slash"), QStringLiteral("Offline")},
        {SyncStatus::limited(QStringLiteral("Too many lists.")), QStringLiteral("Too many lists."),
            QStringLiteral("exclamationmark.icloud"), QStringLiteral("Too many lists.")},
    };
    auto w = window();
    app::SyncStatusIcon* icon = w->statusIcon();
    for (const Case& c : cases) {
        model->syncStatusChanged(c.status);
        // Well past the minimum and the fade: a problem does not go away by itself.
        clock.advance(10s);
        EXPECT_EQ(icon->text(), c.text) << c.text.toStdString();
        EXPECT_EQ(icon->symbol(), c.symbol) << c.text.toStdString();
        EXPECT_EQ(icon->toolTip(), c.tip) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(icon->alpha(), 1) << c.text.toStdString();
        EXPECT_FALSE(icon->isRotating());
        EXPECT_FALSE(w->syncIconHidePending());
    }
    // A problem ends the minimum time: idle fades at once.
    model->syncStatusChanged(SyncStatus::syncing());
    model->syncStatusChanged(SyncStatus::offline(QStringLiteral("No network.")));
    model->syncStatusChanged(SyncStatus::idle(clock.now()));
    // Syncing set an end 2000 ms ahead and offline dropped it, so 100 ms is enough for the whole
    // fade.
    clock.advance(100ms);
    EXPECT_DOUBLE_EQ(icon->alpha(), 0);
    EXPECT_EQ(icon->text(), QString());
}

TEST_F(SyncIconTest, TheServersWordsShowAsPlainTextInTheToolTip)
{
    auto w = window();
    app::SyncStatusIcon* icon = w->statusIcon();
    model->syncStatusChanged(SyncStatus::failed(QStringLiteral("<b>No</b> & then")));
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Couldn't sync: <b>No</b> & then"));
    // The event is sent by hand because the escaping happens in the icon's event handler; the
    // stored tool tip checked above keeps the raw words.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), icon->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(icon, &help);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("&lt;b&gt;No&lt;/b&gt; &amp; then")));
    QToolTip::hideText();
}

TEST_F(SyncIconTest, QuickStatusesKeepOnePendingHideAndOneRotation)
{
    auto w = window();
    app::SyncStatusIcon* icon = w->statusIcon();
    clock.advance(250ms);
    const double turned = icon->angle();
    EXPECT_GT(turned, 0);
    model->syncStatusChanged(SyncStatus::syncing());
    // One frame is enough to tell: a rotation begun anew would stand near 6 degrees (16 of 1000
    // ms), below the angle noted after 250 ms.
    clock.advance(16ms);
    // The same status again: the turning goes on from where it was.
    EXPECT_GT(icon->angle(), turned);

    // Three hides are asked for in a row, and each makes the one before it stale.
    model->syncStatusChanged(SyncStatus::idle(clock.now()));
    model->syncStatusChanged(SyncStatus::syncing());
    model->syncStatusChanged(SyncStatus::idle(clock.now()));
    model->syncStatusChanged(SyncStatus::idle(clock.now()));
    EXPECT_TRUE(w->syncIconHidePending());
    // A new round cancels the pending hide: the icon stays however long.
    model->syncStatusChanged(SyncStatus::syncing());
    EXPECT_FALSE(w->syncIconHidePending());
    // Long enough for the waits of all the hides above to end; the stale ones must wake and return
    // without a fade.
    clock.advance(30s);
    EXPECT_DOUBLE_EQ(icon->alpha(), 1);
    EXPECT_EQ(icon->text(), QStringLiteral("Syncing\u2026"));
}

TEST_F(SyncIconTest, ReducedMotionAndTheAutomationModeShowWithoutMotion)
{
    EXPECT_EQ(MainWindowController::syncShownMinimum(false), 2000ms);
    EXPECT_EQ(MainWindowController::syncShownMinimum(true), 0ms);
    EXPECT_EQ(MainWindowController::syncFadeDuration(false, false), 100ms);
    EXPECT_EQ(MainWindowController::syncFadeDuration(false, true), 0ms);
    EXPECT_EQ(MainWindowController::syncFadeDuration(true, false), 0ms);

    // Set before the window is made, because the icon asks about motion when a new text is shown,
    // not later.
    reduced = true;
    {
        auto w = window();
        EXPECT_FALSE(w->statusIcon()->isRotating());
        model->syncStatusChanged(SyncStatus::idle(clock.now()));
        // One millisecond short of the minimum: reduced motion drops the fade but not the wait.
        clock.advance(1999ms);
        EXPECT_DOUBLE_EQ(w->statusIcon()->alpha(), 1);
        // No fade: gone in the frame the minimum ends.
        clock.advance(16ms);
        EXPECT_DOUBLE_EQ(w->statusIcon()->alpha(), 0);
    }
    reduced = false;
    automation = true;
    // The block above left the model idle, so a new round is needed for the next window to have
    // something to show.
    model->syncStatusChanged(SyncStatus::syncing());
    auto w = window();
    EXPECT_EQ(w->statusIcon()->text(), QStringLiteral("Syncing\u2026"));
    // A minimum of zero puts the end at the present moment, so the idle status below hides the
    // icon without a wait.
    EXPECT_EQ(w->syncShownUntil(), clock.now());
    model->syncStatusChanged(SyncStatus::idle(clock.now()));
    clock.advance(16ms);
    EXPECT_EQ(w->statusIcon()->text(), QString());
}

TEST_F(SyncIconTest, AClosedWindowIsNotTouchedByItsFadesHidesOrCrossfades)
{
    auto w = window();
    model->syncStatusChanged(SyncStatus::idle(clock.now()));
    emit model->showToast(QStringLiteral("Deleted a to-do"), true);
    app::crossfade(w->tasks(), clock, false, 0.18);
    w->toggleSidebar();
    // The window goes 10 ms before the hide is due, with the toast, crossfade and sidebar change
    // also begun. The hide then wakes without its window and must find its guarded pointer null.
    clock.advance(1990ms);
    w.reset();
    clock.advance(10s);
    // There is nothing left to compare: the test passes if the callbacks that come late do not
    // crash.
    SUCCEED();
}

TEST_F(SyncIconTest, AnimateRunsItsChangesAndAlwaysItsCompletion)
{
    QWidget owner;
    std::vector<double> steps;
    int completions = 0;
    app::animate(&owner, clock, false, 0.18, [&](double t) { steps.push_back(t); }, [&] { ++completions; });
    // No step runs inside the call when motion plays; the first comes as the clock moves.
    EXPECT_TRUE(steps.empty());
    clock.advance(90ms);
    ASSERT_FALSE(steps.empty());
    EXPECT_GT(steps.back(), 0);
    EXPECT_LT(steps.back(), 1);
    EXPECT_EQ(completions, 0);
    clock.advance(90ms);
    EXPECT_DOUBLE_EQ(steps.back(), 1);
    EXPECT_EQ(completions, 1);

    steps.clear();
    app::animate(&owner, clock, true, 0.18, [&](double t) { steps.push_back(t); }, [&] { ++completions; });
    // With motion reduced, the single step to 1 and the completion both run inside the call,
    // before the clock moves.
    EXPECT_EQ(steps, std::vector<double>{1});
    EXPECT_EQ(completions, 2);

    auto* gone = new QWidget;
    app::animate(gone, clock, false, 0.18, [&](double t) { steps.push_back(t); }, [&] { ++completions; });
    delete gone;
    clock.advance(1s);
    // Deleting the owner ends the animation with neither a step nor a completion, so both counts
    // stay as the reduced run left them.
    EXPECT_EQ(steps.size(), 1);
    EXPECT_EQ(completions, 2);
}

TEST_F(SyncIconTest, ACrossfadeLaysThePictureOverTheNewContentsAndReplacesARunningOne)
{
    QWidget view;
    view.resize(200, 100);
    auto* label = new QLabel(QStringLiteral("Before"), &view);
    view.show();
    app::crossfade(&view, clock, false, 0.18);
    app::Crossfade* first = app::Crossfade::running(&view);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->geometry(), view.rect());
    EXPECT_EQ(first->duration(), 180ms);
    // Changed after the crossfade starts, so that the old picture lies over new contents.
    label->setText(QStringLiteral("After"));
    clock.advance(90ms);
    EXPECT_GT(first->opacity(), 0);
    EXPECT_LT(first->opacity(), 1);

    // Begun halfway through the first one. The first pointer is not read after this, since its
    // overlay is replaced and may be gone.
    app::crossfade(&view, clock, false, 0.18);
    drainEvents();
    app::Crossfade* second = app::Crossfade::running(&view);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(view.findChildren<app::Crossfade*>().size(), 1);
    clock.advance(180ms);
    drainEvents();
    EXPECT_EQ(app::Crossfade::running(&view), nullptr);

    // Reduced motion still fades, shorter.
    app::crossfade(&view, clock, true, 0.18);
    ASSERT_NE(app::Crossfade::running(&view), nullptr);
    EXPECT_EQ(app::Crossfade::running(&view)->duration(), 80ms);
    clock.advance(80ms);
    drainEvents();
    EXPECT_EQ(app::Crossfade::running(&view), nullptr);
}

} // namespace
} // namespace tf::testing
