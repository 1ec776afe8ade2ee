#pragma once

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace tf {

// An unbounded first-in first-out stream with one reader: producers push,
// the reader awaits next(). Nothing is dropped; items wait until read.
// next() gives nullopt once the queue is finished and drained. The reader
// resumes synchronously inside push()/finish(). Destroying the queue
// finishes it, so a waiting reader ends instead of hanging.
template<typename T>
class AsyncQueue {
    struct State {
        std::deque<T> items;
        std::coroutine_handle<> reader;
        bool finished = false;
    };

public:
    AsyncQueue() : state_(std::make_shared<State>()) {}
    ~AsyncQueue() { finish(); }
    AsyncQueue(const AsyncQueue&) = delete;
    AsyncQueue& operator=(const AsyncQueue&) = delete;

    // Ignored once finished.
    void push(T item)
    {
        if (state_->finished) {
            return;
        }
        state_->items.push_back(std::move(item));
        wakeReader();
    }

    void finish()
    {
        if (state_->finished) {
            return;
        }
        state_->finished = true;
        wakeReader();
    }

    bool isFinished() const { return state_->finished; }
    std::size_t size() const { return state_->items.size(); }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
        bool await_ready() const noexcept { return !state_->items.empty() || state_->finished; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state_->reader = handle; }
        std::optional<T> await_resume()
        {
            if (state_->items.empty()) {
                return std::nullopt;
            }
            // Moved once, straight into the answer, and popped after it: a
            // local in between makes GCC 12 see a moved variant as uninitialised.
            const PopFront pop{state_->items};
            return std::optional<T>(std::in_place, std::move(state_->items.front()));
        }

    private:
        struct PopFront {
            std::deque<T>& items;
            ~PopFront() { items.pop_front(); }
        };

        std::shared_ptr<State> state_;
    };

    // co_await queue.next(): the next item, or nullopt at the end.
    Awaiter next() const { return Awaiter(state_); }

private:
    void wakeReader()
    {
        auto keep = state_;
        if (auto reader = std::exchange(keep->reader, nullptr)) {
            reader.resume();
        }
    }

    std::shared_ptr<State> state_;
};

} // namespace tf
