#pragma once

#include "platform/async/OneShot.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tf {

// One running load that any number of callers wait for: each gets the same
// value or the same failure. Callers that arrive after the end get it at once.
template <class T>
class JoinedLoad {
public:
    bool isDone() const { return done_; }

    QCoro::Task<T> wait()
    {
        if (!done_) {
            OneShot<T> slot;
            waiters_.push_back(slot);
            co_return co_await slot;
        }
        if (failure_)
            std::rethrow_exception(failure_);
        co_return *value_;
    }

    void finish(T value)
    {
        value_.emplace(std::move(value));
        done_ = true;
        for (OneShot<T>& waiter : std::exchange(waiters_, {}))
            waiter.resolve(*value_);
    }

    void fail(std::exception_ptr failure)
    {
        failure_ = std::move(failure);
        done_ = true;
        for (OneShot<T>& waiter : std::exchange(waiters_, {}))
            waiter.fail(failure_);
    }

private:
    bool done_ = false;
    std::optional<T> value_;
    std::exception_ptr failure_;
    std::vector<OneShot<T>> waiters_;
};

} // namespace tf
