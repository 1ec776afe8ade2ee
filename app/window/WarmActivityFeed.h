#pragma once

#include "core/activity/ActivityItem.h"
#include "core/store/StoreObserver.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace tf {
class Store;
}

namespace tf::app {

// The feed's newest read, made beside the event loop with the bell's count
// after store changes and kept for the bell's next click, so that the
// popover opens with its rows. A read is stamped with the store's commits
// before it begins; once another commit lands it is stale and never shown.
// Main thread only: a read is stamped as it is sent off.
class WarmActivityFeed {
public:
    using Stamp = std::uint64_t;

    explicit WarmActivityFeed(Store& store);
    WarmActivityFeed(const WarmActivityFeed&) = delete;
    WarmActivityFeed& operator=(const WarmActivityFeed&) = delete;

    // Taken as a read is sent off.
    Stamp stamp() const { return commits_.load(); }
    // Keeps what a read begun at `stamp` answered, unless a later read's
    // answer is kept already.
    void keep(Stamp stamp, std::vector<ActivityItem> items);
    // A failed read leaves nothing to show.
    void drop();
    // The kept items while no commit has landed since their read began.
    const std::vector<ActivityItem>* fresh() const;

private:
    // Counted by the observer on the writing thread; its cancelling on
    // destruction waits for a call in progress.
    std::atomic<Stamp> commits_{0};
    StoreObserver observer_;
    std::optional<Stamp> kept_;
    std::vector<ActivityItem> items_;
};

} // namespace tf::app
