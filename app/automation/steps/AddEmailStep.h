#pragma once

#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <chrono>

namespace tf {
class Store;
}

namespace tf::app {

class MainWindowController;

// The dialog action "addEmail" once its address is kept for the prompt: a
// guest's account gets the address the settings ask for, and the step
// waits, a bounded while, until the signed-in user is no guest. The
// answering timer types the address and presses the answers the script
// queued. Main thread only.
namespace AddEmailStep {

inline constexpr int maxSleeps = 40;
inline constexpr std::chrono::milliseconds pollInterval{250};

// Shows the settings of the controller's model and puts up their prompt for
// a guest's address, then looks at the signed-in user until it has an
// address of its own: at once, and after each sleep of `pollInterval` on
// `clock` but the last of `maxSleeps`.
QCoro::Task<void> run(QPointer<MainWindowController> controller, Clock::Handle clock);

// Whether the store holds a signed-in user whose address is no guest's; a
// failed read counts as no user.
bool hasOwnAddress(const Store& store);

} // namespace AddEmailStep
} // namespace tf::app
