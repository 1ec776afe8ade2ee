#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace tf {

// For tests: starts a task and lets the test look at how it ended without
// running an event loop (fakes resume coroutines synchronously).
//   auto probe = TaskProbe<int>::start(client->join(...));
//   ASSERT_TRUE(probe->done());
template<typename T>
class TaskProbe {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    static std::shared_ptr<TaskProbe> start(QCoro::Task<T> task)
    {
        auto probe = std::make_shared<TaskProbe>();
        drive(std::move(task), probe);
        return probe;
    }

    bool done() const { return done_; }
    bool failed() const { return error_ != nullptr; }
    // The value; rethrows the task's exception.
    const Value& value() const
    {
        if (error_) {
            std::rethrow_exception(error_);
        }
        return *value_;
    }
    void rethrow() const
    {
        if (error_) {
            std::rethrow_exception(error_);
        }
    }
    std::exception_ptr error() const { return error_; }

private:
    static QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<TaskProbe> probe)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                probe->value_.emplace();
            } else {
                probe->value_.emplace(co_await std::move(task));
            }
        } catch (...) {
            probe->error_ = std::current_exception();
        }
        probe->done_ = true;
    }

    std::optional<Value> value_;
    std::exception_ptr error_;
    bool done_ = false;
};

template<typename T>
std::shared_ptr<TaskProbe<T>> probe(QCoro::Task<T> task)
{
    return TaskProbe<T>::start(std::move(task));
}

} // namespace tf
