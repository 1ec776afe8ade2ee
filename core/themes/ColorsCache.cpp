/*
 * The first thread to ask for a set stores a future for it, derives without the lock and then
 * fulfils the promise; later callers copy that future and wait on it.
 */
#include "core/themes/ColorsCache.h"

#include <optional>

namespace tf {

ColorsCache::ColorsCache(Derive derive) : derive_(std::move(derive)) {}

ColorsCache& ColorsCache::shared()
{
    static ColorsCache instance;
    return instance;
}

ColorSet::Colors ColorsCache::colors(const ColorSet& set)
{
    std::promise<ColorSet::Colors> promise;
    std::optional<Entry> pending;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (const auto it = cache_.find(set); it != cache_.end())
            pending = it->second;
        else
            cache_.emplace(set, promise.get_future().share());
    }
    // Waiting must happen after the lock is released, and get rethrows the deriving thread's
    // exception.
    if (pending)
        return pending->get();
    try {
        ColorSet::Colors colors = derive_(set);
        promise.set_value(colors);
        return colors;
    } catch (...) {
        // Waiting threads see the failure; the next request derives afresh.
        promise.set_exception(std::current_exception());
        const std::lock_guard<std::mutex> guard(lock_);
        // Only the thread that stored the entry gets here.
        cache_.erase(set);
        throw;
    }
}

std::size_t ColorsCache::size() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return cache_.size();
}

} // namespace tf
