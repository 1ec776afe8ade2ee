#pragma once

// Lets the event loop take a turn before the coroutine goes on: what is
// already waiting (input, painting, replies, timers) runs first. Long work
// on the main thread awaits it between its steps so that the window never
// freezes.
//
//   co_await nextTurn();

#include <QCoro/QCoroTask>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace tf {

// A zero timer of its own, not a posted call: posted calls run in the same
// pass as the ones before them, timers and sockets only after it.
class NextTurn {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Deleted later, not in place: the resumed coroutine may end while
        // the timer is still inside its own signal.
        timer_ = std::shared_ptr<QTimer>(new QTimer, [](QTimer* timer) {
            timer->stop();
            timer->deleteLater();
        });
        timer_->setSingleShot(true);
        QObject::connect(timer_.get(), &QTimer::timeout, [handle] { handle.resume(); });
        timer_->start(0);
    }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<QTimer> timer_;
};

inline NextTurn nextTurn()
{
    return {};
}

// A Qt socket writes what it was handed only in a later turn of the loop,
// and one on its own thread is handed it by a posted call first: after two
// turns a request just made has left, before long work holds the loop.
inline QCoro::Task<void> requestsLeft()
{
    co_await nextTurn();
    co_await nextTurn();
}

} // namespace tf
