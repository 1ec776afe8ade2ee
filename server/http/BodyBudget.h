#pragma once

#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>

namespace tf::server {

// The memory that request bodies being read may take together. A body
// takes its announced size before any of it is read and gives it back
// when it is done; one that does not fit waits its turn, in order of
// arrival, unless those already waiting would fill the budget once more.
class BodyBudget {
public:
    explicit BodyBudget(qint64 bytes) : capacity_(bytes) {}

    class Waiter;
    enum class Answer { Taken, Waiting, Refused };

    // Taken at once, or Waiting (then `admitted` runs once the bytes are
    // taken for it, unless `waiter` is let go first), or Refused.
    Answer take(qint64 bytes, std::function<void()> admitted, std::shared_ptr<Waiter>& waiter);
    void give(qint64 bytes);

    qint64 inUse() const { return used_; }
    qint64 capacity() const { return capacity_; }

private:
    void admitWaiting();
    qint64 waitingBytes() const;

    qint64 capacity_;
    qint64 used_ = 0;
    std::deque<std::weak_ptr<Waiter>> waiting_;
};

// A place in the queue: letting it go (destroying it) leaves the queue.
class BodyBudget::Waiter {
public:
    Waiter(qint64 bytes, std::function<void()> admitted) : bytes(bytes), admitted(std::move(admitted)) {}
    const qint64 bytes;
    std::function<void()> admitted;
};

} // namespace tf::server
