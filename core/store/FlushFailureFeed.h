#pragma once

#include "platform/async/Subscribers.h"
#include "platform/sql/SqlError.h"

#include <QObject>

#include <exception>
#include <functional>

namespace tf {

// Carries a failed sync of the store's log to the thread the feed was made
// on (the store's, the main thread), where its subscribers hear the error.
// The log tells a run of failures once.
class FlushFailureFeed final : public QObject {
public:
    FlushFailureFeed() = default;

    Subscription subscribe(std::function<void(const std::exception_ptr&)> handler)
    {
        return subscribers_.add(std::move(handler));
    }

    // On the log's thread.
    void failed(const sql::SqlError& error);

private:
    Subscribers<const std::exception_ptr&> subscribers_;
};

} // namespace tf
