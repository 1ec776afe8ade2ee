#pragma once

#include "platform/async/OneShot.h"

#include <QCoro/QCoroTask>

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tf {

// Several coroutines at once, at most `width` running at a time, started in
// the order given; the results come back in that order whatever order they
// finished in. After the first failure nothing new starts, and the group
// waits for every coroutine it started before it throws, so no child is left
// running on state its parent is about to drop.
//
//   auto pages = co_await TaskGroup<JSONValue>::run(std::move(fetches), 4);
//
// Which failure is thrown: `firstInOrder` the one of the earliest child in
// the given order (as if the results were taken one by one), `firstCompleted`
// the one that happened first in time.
template<typename T>
class TaskGroup {
public:
    using Start = std::function<QCoro::Task<T>()>;
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    enum class Failure { firstInOrder, firstCompleted };

    static QCoro::Task<std::vector<Value>> run(std::vector<Start> starts, std::size_t width,
                                               Failure failure = Failure::firstInOrder)
    {
        auto state = std::make_shared<State>(std::move(starts), width == 0 ? 1 : width);
        if (state->starts.empty()) {
            co_return std::vector<Value>();
        }
        pump(state);
        co_await state->finished;
        if (state->firstFailure) {
            std::rethrow_exception(failure == Failure::firstCompleted ? state->firstFailure : firstInOrder(*state));
        }
        std::vector<Value> results;
        results.reserve(state->results.size());
        for (auto& result : state->results) {
            results.push_back(std::move(*result));
        }
        co_return results;
    }

private:
    struct State {
        State(std::vector<Start> s, std::size_t w)
            : starts(std::move(s)), width(w), results(starts.size()), failures(starts.size())
        {
        }
        std::vector<Start> starts;
        std::size_t width;
        std::vector<std::optional<Value>> results;
        std::vector<std::exception_ptr> failures;
        std::exception_ptr firstFailure;
        std::size_t next = 0;
        std::size_t running = 0;
        bool pumping = false;
        OneShot<std::monostate> finished;
    };

    static std::exception_ptr firstInOrder(const State& state)
    {
        for (const auto& failure : state.failures) {
            if (failure) {
                return failure;
            }
        }
        return state.firstFailure;
    }

    // Starts what may start. A child that finishes at once calls back in
    // here; the outer loop then carries on, so the stack stays flat.
    static void pump(const std::shared_ptr<State>& state)
    {
        if (state->pumping) {
            return;
        }
        state->pumping = true;
        while (!state->firstFailure && state->running < state->width && state->next < state->starts.size()) {
            const std::size_t index = state->next++;
            ++state->running;
            // The frame frees itself when the child ends; it keeps the state alive.
            drive(state, index);
        }
        state->pumping = false;
        const bool noneLeft = state->firstFailure || state->next == state->starts.size();
        if (state->running == 0 && noneLeft) {
            state->finished.resolve(std::monostate{});
        }
    }

    static QCoro::Task<void> drive(std::shared_ptr<State> state, std::size_t index)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await state->starts[index]();
                state->results[index].emplace();
            } else {
                state->results[index].emplace(co_await state->starts[index]());
            }
        } catch (...) {
            state->failures[index] = std::current_exception();
            if (!state->firstFailure) {
                state->firstFailure = state->failures[index];
            }
        }
        --state->running;
        pump(state);
    }
};

} // namespace tf
