/*
 * Remembers the records behind a change as the sidebar's counts see them, and tells whether a
 * later change left them all the same. note() replaces the snapshot with the changed tasks, their
 * lists and those lists' memberships; unchanged() fetches each record a new change names and
 * compares it with that snapshot. Anything not in the snapshot counts as changed. A store error
 * does too, so failing means reading the tree again, not keeping a wrong count.
 */
#include "app/sidebar/CountedRecords.h"

#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <algorithm>

namespace tf::app {

namespace {

// The record as a count sees it: its revision and update time blanked.
template <class R>
std::optional<R> counted(std::optional<R> record)
{
    // A missing record stays an empty optional, so one noted as missing matches a later fetch that
    // finds nothing. A record whose revision alone went from 4 to 5 also compares equal.
    if (record) {
        record->revision = {};
        if constexpr (requires { record->updatedAt; }) {
            record->updatedAt = {};
        }
    }
    return record;
}

template <class R>
bool sameAs(const QHash<QString, std::optional<R>>& seen, const QString& id, const Store& store)
{
    const auto found = seen.constFind(id);
    // An id that was not noted gives false, even if the store has no such record either.
    return found != seen.constEnd() && *found == counted(store.fetch<R>(id));
}

} // namespace

bool CountedRecords::noted(EntityType::Case type)
{
    return type == EntityType::Case::task || type == EntityType::Case::list || type == EntityType::Case::listMembership
        || type == EntityType::Case::root;
}

bool CountedRecords::sameAsCounted(EntityType::Case type, const QString& id, const Store& store) const
{
    switch (type) {
    case EntityType::Case::task:
        return sameAs(tasks_, id, store);
    case EntityType::Case::list:
        return sameAs(lists_, id, store);
    case EntityType::Case::listMembership:
        return sameAs(memberships_, id, store);
    default:
        // A root is not kept in the snapshot and passes as unchanged; each remaining type counts
        // as a change.
        return type == EntityType::Case::root;
    }
}

bool CountedRecords::unchanged(const StoreChange& change, const Store& store, const QString& today) const
{
    // A change that names no ids gives nothing to compare, and a snapshot from another day does
    // not stand. After forget() the day noted is empty, so any real day fails here.
    if (change.ids.empty() || today != today_) {
        return false;
    }
    try {
        for (const auto& [type, ids] : change.ids) {
            for (const QString& id : ids) {
                if (!sameAsCounted(type, id, store)) {
                    return false;
                }
            }
        }
    } catch (const TfError& error) {
        qWarning("the sidebar reads its tree again: %s", error.what());
        return false;
    }
    return true;
}

void CountedRecords::note(const StoreChange& change, const Store& store, const QString& today)
{
    // Cleared before the checks, so a change that cannot be noted leaves no older snapshot behind
    // to be trusted.
    forget();
    const auto found = change.ids.find(EntityType::Case::task);
    if (found == change.ids.end()
        || !std::all_of(change.ids.begin(), change.ids.end(), [](const auto& entry) { return noted(entry.first); })) {
        return;
    }
    try {
        for (const QString& id : found->second) {
            const std::optional<TaskRecord> task = store.fetch<TaskRecord>(id);
            tasks_.insert(id, counted(task));
            // Each list is fetched once, however many of its tasks changed. A task that is gone
            // names no list, so only its absence is noted.
            if (task && !lists_.contains(task->listID)) {
                lists_.insert(task->listID, counted(store.fetch<ListRecord>(task->listID)));
                for (const MembershipRecord& membership : store.membershipsOfList(task->listID)) {
                    memberships_.insert(membership.id, counted(std::optional(membership)));
                }
            }
        }
        // Set only after every fetch has worked, as the day is what makes the snapshot count.
        today_ = today;
    } catch (const TfError& error) {
        qWarning("the sidebar will read its tree again: %s", error.what());
        forget();
    }
}

void CountedRecords::forget()
{
    tasks_.clear();
    lists_.clear();
    memberships_.clear();
    today_.clear();
}

} // namespace tf::app
