/*
 * Keeps one vector of entries per subject; find() lends a pointer into the map, which clear()
 * makes invalid and whose contents a later store() for that subject replaces.
 */
#include "app/history/HistoryCache.h"

namespace tf::app {

HistoryCache& HistoryCache::shared()
{
    static HistoryCache cache;
    return cache;
}

const std::vector<HistoryEntry>* HistoryCache::find(const HistorySubject& subject) const
{
    const auto found = entries_.find(key(subject));
    return found == entries_.end() ? nullptr : &found->second;
}

void HistoryCache::store(const HistorySubject& subject, std::vector<HistoryEntry> entries)
{
    entries_[key(subject)] = std::move(entries);
}

void HistoryCache::clear()
{
    entries_.clear();
}

} // namespace tf::app
