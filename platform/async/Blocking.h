#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace tf {

namespace detail {

template<typename T>
struct BlockingState {
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
};

template<>
struct BlockingState<void> {
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
};

template<typename T>
QCoro::Task<void> driveToEnd(QCoro::Task<T> task, BlockingState<T>* state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            state->result.emplace(co_await std::move(task));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->loop.quit();
}

} // namespace detail

// Runs a nested event loop until `task` ends, then returns its result or
// rethrows its exception. For tests and for a `main` that must wait; never
// from code that a coroutine may be running in. (QCoro::waitFor would hang
// when the task throws.)
template<typename T>
T blockOn(QCoro::Task<T> task)
{
    detail::BlockingState<T> state;
    auto driver = detail::driveToEnd(std::move(task), &state);
    if (!state.done) {
        state.loop.exec();
    }
    if (state.error) {
        std::rethrow_exception(state.error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*state.result);
    }
}

} // namespace tf
