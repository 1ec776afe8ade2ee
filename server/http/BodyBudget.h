#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>

namespace tf::server {

// The memory that request bodies being read may take together. A body
// takes its announced size before any of it is read and gives it back
// when it is done; one that does not fit waits its turn, in order of
// arrival, unless those already waiting would fill the budget once more.
// A small body of someone (a user, an address) who holds none of the
// budget is not held behind others' large ones: it is taken at once from
// a reserve beyond the budget, which only such bodies use.
class BodyBudget {
public:
    // The reserve is a quarter of the budget: room for a small body of
    // another user or two while large ones fill the rest.
    explicit BodyBudget(qint64 bytes) : capacity_(bytes), reserve_(bytes / 4) {}

    class Waiter;
    enum class Answer { Taken, Waiting, Refused };

    // Taken at once, or Waiting (then `admitted` runs once the bytes are
    // taken for it, unless `waiter` is let go first), or Refused. `key`
    // names whose body it is.
    Answer take(const QString& key, qint64 bytes, std::function<void()> admitted, std::shared_ptr<Waiter>& waiter);
    void give(const QString& key, qint64 bytes);

    qint64 inUse() const { return used_; }
    qint64 capacity() const { return capacity_; }
    // The most a body may take from the reserve.
    qint64 reserve() const { return reserve_; }

private:
    void admitWaiting();
    qint64 waitingBytes() const;
    void hold(const QString& key, qint64 bytes);

    qint64 capacity_;
    qint64 reserve_;
    qint64 used_ = 0;
    // What each key holds now.
    QHash<QString, qint64> held_;
    std::deque<std::weak_ptr<Waiter>> waiting_;
};

// A place in the queue: letting it go (destroying it) leaves the queue.
class BodyBudget::Waiter {
public:
    Waiter(QString key, qint64 bytes, std::function<void()> admitted)
        : key(std::move(key)), bytes(bytes), admitted(std::move(admitted))
    {
    }
    const QString key;
    const qint64 bytes;
    std::function<void()> admitted;
};

} // namespace tf::server
