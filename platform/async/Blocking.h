#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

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

// Like blockOn, but gives up after `limit` of real time: for a wait on a
// system service (the secret store over D-Bus) that may never answer. None
// when the time ran out; the task then runs on unobserved and its result
// or failure is dropped. Never on the main thread: the nested loop would
// hold the windows for up to `limit`.
template<typename T>
    requires(!std::is_void_v<T>)
std::optional<T> blockOnFor(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    // The driver may outlive this call, so what it writes lives on the heap.
    struct Shared {
        QPointer<QEventLoop> loop;
        std::optional<T> result;
        std::exception_ptr error;
        bool done = false;
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    shared->loop = &loop;
    auto drive = [](QCoro::Task<T> t, std::shared_ptr<Shared> state) -> QCoro::Task<void> {
        try {
            state->result.emplace(co_await std::move(t));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
        if (state->loop)
            state->loop->quit();
    };
    auto driver = drive(std::move(task), shared);
    if (!shared->done) {
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    shared->loop = nullptr;
    if (!shared->done)
        return std::nullopt;
    if (shared->error)
        std::rethrow_exception(shared->error);
    return std::move(shared->result);
}

} // namespace tf
