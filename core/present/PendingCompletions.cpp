/*
 * Keeps one timed entry per to-do and answers whether it is still active at a given time.
 * isCurrent and contains both go through activeEntry, so they share one lifetime rule; lapsed
 * entries stay in the map until end is called.
 */
#include "core/present/PendingCompletions.h"

namespace tf {

std::int64_t PendingCompletions::begin(const QString& taskID, const QDateTime& at)
{
    ++nextToken;
    // Overwrites an earlier entry, whose token then no longer matches in isCurrent.
    entries[taskID] = Entry{nextToken, at};
    return nextToken;
}

const PendingCompletions::Entry* PendingCompletions::activeEntry(const QString& taskID, const QDateTime& at) const
{
    const auto it = entries.find(taskID);
    if (it == entries.end())
        return nullptr;
    // An unknown time has no difference, which is not less than the lifetime;
    // a start later than `at` gives a negative one, which is.
    if (!it->second.started.isValid() || !at.isValid())
        return nullptr;
    const double elapsed = static_cast<double>(it->second.started.msecsTo(at)) / 1000.0;
    return elapsed < lifetime ? &it->second : nullptr;
}

bool PendingCompletions::isCurrent(const QString& taskID, std::int64_t token, const QDateTime& at) const
{
    const Entry* entry = activeEntry(taskID, at);
    return entry && entry->token == token;
}

bool PendingCompletions::contains(const QString& taskID, const QDateTime& at) const
{
    return activeEntry(taskID, at) != nullptr;
}

std::optional<QDateTime> PendingCompletions::firstLapse(const QDateTime& at) const
{
    const auto lifetimeMs = static_cast<qint64>(lifetime * 1000);
    std::optional<QDateTime> first;
    for (const auto& [id, entry] : entries) {
        if (!entry.started.isValid())
            continue;
        const QDateTime lapse = entry.started.addMSecs(lifetimeMs);
        // Strictly later, to agree with activeEntry: an entry begun 3 seconds before `at` has
        // already lapsed and is skipped.
        if (lapse > at && (!first || lapse < *first))
            first = lapse;
    }
    return first;
}

void PendingCompletions::end(const QString& taskID)
{
    // Erasing an absent id does nothing, and nextToken is left alone so that tokens stay unique.
    entries.erase(taskID);
}

} // namespace tf
