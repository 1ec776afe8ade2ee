#pragma once

#include "core/store/StoreChange.h"
#include "platform/async/Subscribers.h"
#include "platform/sql/ChangedRows.h"

#include <QObject>

#include <mutex>
#include <vector>

namespace tf {

// Carries each commit's StoreChange to the thread the feed was made on (the
// store's, the main thread), where its subscribers are called after the
// write has returned, one call per commit, in commit order. A commit that
// changed no synced record (only the queue or meta) is not told.
class StoreChangeFeed final : public QObject {
public:
    StoreChangeFeed() = default;

    Subscription subscribe(std::function<void(const StoreChange&)> handler)
    {
        return subscribers_.add(std::move(handler));
    }
    void setReporter(Subscribers<const StoreChange&>::Reporter reporter)
    {
        subscribers_.setReporter(std::move(reporter));
    }

    // On the writing thread, inside the write that committed.
    void committed(const sql::ChangedRows& rows, StoreChange::Source source);

private:
    void deliver();

    Subscribers<const StoreChange&> subscribers_;
    std::mutex lock_;
    std::vector<StoreChange> waiting_;
};

} // namespace tf
