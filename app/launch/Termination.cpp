#include "app/launch/Termination.h"

#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "core/net/SyncCoordinator.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QPointer>

#include <chrono>

namespace tf::app {

Termination::Termination(std::function<AppModel*()> model, std::function<void()> quit, QObject* parent)
    : QObject(parent), model_(std::move(model)), quit_(std::move(quit))
{
}

void Termination::request()
{
    if (running_ || finished_) {
        return;
    }
    if (!model_()) {
        finish();
        return;
    }
    running_ = true;
    lastRound();
}

QCoro::Task<void> Termination::lastRound()
{
    QPointer<Termination> self(this);
    QPointer<AppModel> model(model_());
    // Held here: a sign-out meanwhile must not end the round under us. A
    // failed round (offline, refused) ends like any other: quitting goes on.
    const std::shared_ptr<SyncCoordinator> coordinator = model->coordinator().shared_from_this();
    emit model->aboutToQuit();
    co_await savesStored();
    co_await coordinator->syncNow();
    if (model) {
        co_await model->shutdown();
    }
    if (self) {
        running_ = false;
        finish();
    }
}

QCoro::Task<void> Termination::savesStored()
{
    using namespace std::chrono_literals;
    // Bounded: a save that hangs must not keep the program from ending.
    QElapsedTimer waited;
    waited.start();
    while (DeferredWork::unsaved().pending() > 0 && waited.elapsed() < 5000)
        co_await QCoro::sleepFor(20ms);
}

void Termination::finish()
{
    finished_ = true;
    emit quitting();
    if (quit_) {
        quit_();
    }
}

} // namespace tf::app
