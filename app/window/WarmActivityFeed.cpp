/*
 * Counts commits through a store observer and hands out the kept read only while its stamp equals
 * that count.
 */
#include "app/window/WarmActivityFeed.h"

#include "core/store/Store.h"

namespace tf::app {

WarmActivityFeed::WarmActivityFeed(Store& store)
    : observer_(store.observe([this] { commits_.fetch_add(1); }))
{
}

void WarmActivityFeed::keep(Stamp stamp, std::vector<ActivityItem> items)
{
    // An equal stamp replaces what is kept.
    if (kept_ && *kept_ > stamp) {
        return;
    }
    kept_ = stamp;
    items_ = std::move(items);
}

void WarmActivityFeed::drop()
{
    kept_.reset();
    items_.clear();
}

const std::vector<ActivityItem>* WarmActivityFeed::fresh() const
{
    return kept_ && *kept_ == stamp() ? &items_ : nullptr;
}

} // namespace tf::app
