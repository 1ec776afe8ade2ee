/*
 * Turns each change of the model's sync status into what the status icon shows: a round under way,
 * a failure, a lost connection or a limit shows at once, while idle schedules a hide that waits
 * out the minimum time of a round. Waits and fades go on after the call that starts them, so each
 * takes a number from a counter in the controller and acts only while that number is current.
 * Showing a status raises the hide counter, which makes a waiting hide stale; a new fade does the
 * same to a running one.
 */
#include "app/window/MainWindowController.h"

#include "app/shell/AppModel.h"
#include "app/views/Motion.h"
#include "app/window/SyncStatusIcon.h"
#include "core/net/SyncCoordinator.h"

#include <algorithm>

namespace tf::app {

using namespace std::chrono_literals;

namespace {

// Never throws: the round's outcome shows in the coordinator's status.
QCoro::Task<void> runSyncNow(std::shared_ptr<SyncCoordinator> coordinator)
{
    co_await coordinator->syncNow();
}

} // namespace

void MainWindowController::syncNow()
{
    // The coroutine keeps its own shared pointer, so the coordinator lives until the round ends.
    // Nobody awaits the task, hence the discarded result.
    static_cast<void>(runSyncNow(model_.coordinator().shared_from_this()));
}

Clock::Duration MainWindowController::syncShownMinimum(bool automation)
{
    return automation ? Clock::Duration::zero() : Clock::Duration(2000);
}

Clock::Duration MainWindowController::syncFadeDuration(bool automation, bool reduceMotion)
{
    return automation || reduceMotion ? Clock::Duration::zero() : Clock::Duration(100);
}

void MainWindowController::syncStatusChanged()
{
    const SyncStatus& status = model_.syncStatus();
    const auto detail = [&]() -> std::optional<QString> {
        return status.text().isEmpty() ? std::nullopt : std::optional<QString>(status.text());
    };
    switch (status.kind()) {
    case SyncStatus::Kind::syncing:
        // A repeated syncing status moves the end on: one at 0 ms and another at 500 ms keep the
        // icon until at least 2500 ms.
        syncShownUntil_ = model_.clock().now().addMSecs(syncShownMinimum(automation_).count());
        showSyncIcon(tr("Syncing\u2026"), SyncStatusIcon::syncingSymbol, std::nullopt);
        break;
    case SyncStatus::Kind::failed:
        // An invalid time means no minimum, so an idle status that follows starts the fade without
        // a wait.
        syncShownUntil_ = QDateTime();
        showSyncIcon(tr("Couldn't sync"), QStringLiteral("exclamationmark.arrow.triangle.2.circlepath"), detail());
        break;
    case SyncStatus::Kind::offline:
        syncShownUntil_ = QDateTime();
        showSyncIcon(tr("Offline"), QStringLiteral("icloud.slash"), detail());
        break;
    case SyncStatus::Kind::limited:
        syncShownUntil_ = QDateTime();
        showSyncIcon(status.text(), QStringLiteral("exclamationmark.icloud"), std::nullopt);
        break;
    case SyncStatus::Kind::idle:
        scheduleSyncIconHide();
        break;
    }
}

void MainWindowController::showSyncIcon(const QString& text, const QString& symbol, const std::optional<QString>& detail)
{
    ++hideGeneration_;
    hidePending_ = false;
    statusIcon_->show(text, symbol, detail);
    if (statusIcon_->alpha() < 1) {
        fadeSyncIcon(1, {});
    }
}

void MainWindowController::scheduleSyncIconHide()
{
    const std::uint64_t generation = ++hideGeneration_;
    const QDateTime now = model_.clock().now();
    // Idle 500 ms into a round leaves 1500 ms. An end already past gives a negative number, which
    // becomes no wait below.
    const qint64 left = syncShownUntil_.isValid() ? now.msecsTo(syncShownUntil_) : 0;
    hidePending_ = true;
    hideSyncIconLater(Clock::Duration(std::max<qint64>(0, left)), generation);
}

QCoro::Task<void> MainWindowController::hideSyncIconLater(Clock::Duration wait, std::uint64_t generation)
{
    // The window can close during the wait, so after it the members are reached only through this
    // guarded pointer.
    QPointer<MainWindowController> self(this);
    Clock& clock = model_.clock();
    try {
        co_await clock.sleep(wait);
    } catch (const ClockStopped&) {
        co_return;
    }
    if (!self || self->hideGeneration_ != generation) {
        co_return;
    }
    self->hidePending_ = false;
    if (self->model_.syncStatus().kind() != SyncStatus::Kind::idle) {
        co_return;
    }
    self->fadeSyncIcon(0, [self] {
        // The status can change while the fade runs, and clearing then would wipe the words of a
        // newer status.
        if (self && self->model_.syncStatus().kind() == SyncStatus::Kind::idle) {
            self->statusIcon_->clear();
        }
    });
}

void MainWindowController::fadeSyncIcon(double to, std::function<void()> completion)
{
    const std::uint64_t generation = ++fadeGeneration_;
    // Starting from the present opacity avoids a jump: a fade to 1 that begins at 0.4 passes 0.7
    // halfway.
    const double from = statusIcon_->alpha();
    const double seconds =
        static_cast<double>(syncFadeDuration(automation_, reduceMotion()).count()) / 1000.0;
    QPointer<MainWindowController> self(this);
    animate(
        statusIcon_, model_.clock(), false, seconds,
        [self, generation, from, to](double t) {
            if (self && self->fadeGeneration_ == generation) {
                self->statusIcon_->setAlpha(from + (to - from) * t);
            }
        },
        [self, generation, completion = std::move(completion)] {
            if (self && self->fadeGeneration_ == generation && completion) {
                completion();
            }
        });
}

} // namespace tf::app
