#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace tf {

// A value that arrives once, awaited by at most one coroutine: the bridge
// from a callback, a reply or a timeout to a suspended caller. The first
// resolve() or fail() wins; later ones do nothing, so whoever finishes a
// waiter need not know whether someone else got there first. The waiting
// coroutine resumes synchronously inside resolve()/fail(): change your own
// state before calling them. Copies share the same slot.
template<typename T>
class OneShot {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        bool done = false;
    };

public:
    OneShot() : state_(std::make_shared<State>()) {}

    bool isDone() const { return state_->done; }

    // Returns false when the slot was already filled.
    bool resolve(T value)
    {
        if (state_->done) {
            return false;
        }
        state_->value.emplace(std::move(value));
        finish();
        return true;
    }

    bool fail(std::exception_ptr error)
    {
        if (state_->done) {
            return false;
        }
        state_->error = std::move(error);
        finish();
        return true;
    }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
        bool await_ready() const noexcept { return state_->done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state_->waiter = handle; }
        T await_resume()
        {
            if (state_->error) {
                std::rethrow_exception(state_->error);
            }
            return std::move(*state_->value);
        }

    private:
        std::shared_ptr<State> state_;
    };

    Awaiter operator co_await() const { return Awaiter(state_); }

private:
    void finish()
    {
        state_->done = true;
        // Keep the state alive while the waiter runs: it may drop the last copy.
        auto keep = state_;
        if (auto waiter = std::exchange(keep->waiter, nullptr)) {
            waiter.resume();
        }
    }

    std::shared_ptr<State> state_;
};

} // namespace tf
