#pragma once

#include "core/sync/EngineStopped.h"
#include "platform/async/OneShot.h"

#include <QCoro/QCoroTask>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace tf {

// The engine's one lock for network operations. Callers get it strictly in
// the order they asked, and a release hands it straight to the oldest
// waiter: it never passes through the free state between them, so nobody can
// slip in. Not re-entrant. Shared by the engine and every caller inside, so
// that it outlives an engine destroyed while callers wait: close() then ends
// every waiter with EngineStopped.
class NetworkTurn {
public:
    bool busy() const { return busy_; }
    std::size_t waiting() const { return waiters_.size(); }

    // What a release does when nobody waits (the engine's drain of queued
    // live updates); unset, the turn just becomes free.
    void setReleaser(std::function<void()> releaser) { releaser_ = std::move(releaser); }

    // Hands the turn to the oldest waiter, which resumes at once; false when
    // nobody waits.
    bool passToNextWaiter();
    void setFree() { busy_ = false; }

    // Ends every waiter with EngineStopped and forgets the releaser; later
    // askers fail the same way.
    void close();

    // Runs `body` holding the turn and releases it whether the body returned
    // or threw; answers the body's result or passes its failure on.
    template <class T>
    static QCoro::Task<T> run(std::shared_ptr<NetworkTurn> turn, std::function<QCoro::Task<T>()> body)
    {
        co_await turn->take();
        using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
        std::optional<Value> result;
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await body();
                result.emplace();
            } else {
                result.emplace(co_await body());
            }
        } catch (...) {
            failure = std::current_exception();
        }
        turn->release();
        if (failure)
            std::rethrow_exception(failure);
        if constexpr (!std::is_void_v<T>)
            co_return std::move(*result);
    }

private:
    QCoro::Task<void> take();
    void release();

    bool busy_ = false;
    bool closed_ = false;
    std::deque<OneShot<std::monostate>> waiters_;
    std::function<void()> releaser_;
};

} // namespace tf
