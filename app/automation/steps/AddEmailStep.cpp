/*
 * Opens the settings, starts the account tab's addEmail and then polls the store until the user
 * has an address or the sleeps run out. The model is held by a QPointer because it may be deleted
 * while run() is suspended.
 */
#include "app/automation/steps/AddEmailStep.h"

#include "app/automation/Drain.h"
#include "app/settings/SettingsAccountTab.h"
#include "app/settings/SettingsWindowController.h"
#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

namespace tf::app::AddEmailStep {

namespace {

// A sleep cut short counts as slept.
QCoro::Task<void> pause(Clock::Handle clock)
{
    try {
        co_await clock.sleep(pollInterval);
    } catch (const ClockStopped&) {
    }
}

} // namespace

QCoro::Task<void> run(QPointer<MainWindowController> controller, Clock::Handle clock)
{
    if (!controller) {
        co_return;
    }
    QPointer<AppModel> model(&controller->model());
    SettingsWindowController::show(*model);
    co_await drain();
    // Modal: the answering timer fires inside its loop.
    SettingsWindowController* settings = SettingsWindowController::current();
    if (settings && settings->accountTab()) {
        settings->accountTab()->addEmail();
    }
    // 40 sleeps of 250 ms bound the wait to about 10 seconds; running out ends the step without an
    // error.
    for (int sleeps = 0; sleeps < maxSleeps; ++sleeps) {
        // The model is tested first, before its store is touched.
        if (!model || hasOwnAddress(model->store())) {
            co_return;
        }
        co_await pause(clock);
    }
}

bool hasOwnAddress(const Store& store)
{
    try {
        const std::optional<UserRecord> me = store.me();
        return me && !me->isGuest();
    } catch (const TfError&) {
        return false;
    }
}

} // namespace tf::app::AddEmailStep
