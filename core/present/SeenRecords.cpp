/*
 * Holds copies of the records behind a pane's last draw and tests a later change by fetching each
 * record it names again and comparing. Noting replaces the whole snapshot instead of adding to it,
 * and the day is stored only after every read has succeeded, so a refused or failed note leaves no
 * record for a later change to match.
 */
#include "core/present/SeenRecords.h"

#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <algorithm>

namespace tf::present {

namespace {

// The record as a pane sees it: its revision and update time blanked.
template <class R>
std::optional<R> seen(std::optional<R> record)
{
    // A missing record stays empty, so one that was absent when noted and is still absent compares
    // as the same.
    if (record) {
        record->revision = {};
        // Lets record kinds without an update time go through the same template.
        if constexpr (requires { record->updatedAt; }) {
            record->updatedAt = {};
        }
    }
    return record;
}

// An id that was never noted counts as different, so a membership added to a noted list since then
// makes the answer false.
template <class R>
bool sameAs(const QHash<QString, std::optional<R>>& seenBefore, const QString& id, const Store& store)
{
    const auto found = seenBefore.constFind(id);
    return found != seenBefore.constEnd() && *found == seen(store.fetch<R>(id));
}

} // namespace

bool SeenRecords::noted(EntityType::Case type)
{
    return type == EntityType::Case::task || type == EntityType::Case::list || type == EntityType::Case::listMembership
        || type == EntityType::Case::root;
}

bool SeenRecords::sameAsSeen(EntityType::Case type, const QString& id, const Store& store) const
{
    switch (type) {
    case EntityType::Case::task:
        return sameAs(tasks_, id, store);
    case EntityType::Case::list:
        return sameAs(lists_, id, store);
    case EntityType::Case::listMembership:
        return sameAs(memberships_, id, store);
    default:
        return type == EntityType::Case::root;
    }
}

bool SeenRecords::unchanged(const StoreChange& change, const Store& store, const QString& today) const
{
    // Without the check for an empty change the loops below would compare nothing and answer true.
    if (change.ids.empty() || today != today_) {
        return false;
    }
    try {
        for (const auto& [type, ids] : change.ids) {
            for (const QString& id : ids) {
                if (!sameAsSeen(type, id, store)) {
                    return false;
                }
            }
        }
    } catch (const TfError& error) {
        qWarning("a pane reads its records again: %s", error.what());
        return false;
    }
    return true;
}

void SeenRecords::note(const StoreChange& change, const Store& store, const QString& today)
{
    // A change must name at least one to-do to be noted, since lists and memberships are reached
    // only through the to-dos in them.
    const auto found = change.ids.find(EntityType::Case::task);
    if (found == change.ids.end()
        || !std::all_of(change.ids.begin(), change.ids.end(), [](const auto& entry) { return noted(entry.first); })) {
        forget();
        return;
    }
    noteTasks(found->second, store, today);
}

void SeenRecords::noteTasks(const QSet<QString>& taskIDs, const Store& store, const QString& today)
{
    forget();
    try {
        for (const QString& id : taskIDs) {
            const std::optional<TaskRecord> task = store.fetch<TaskRecord>(id);
            tasks_.insert(id, seen(task));
            // To-dos sharing a list cost one read of it: its entry in lists_, present even when
            // the list was not found, also marks its memberships as taken.
            if (task && !lists_.contains(task->listID)) {
                lists_.insert(task->listID, seen(store.fetch<ListRecord>(task->listID)));
                for (const MembershipRecord& membership : store.membershipsOfList(task->listID)) {
                    memberships_.insert(membership.id, seen(std::optional(membership)));
                }
            }
        }
        today_ = today;
    } catch (const TfError& error) {
        // Drops whatever was noted before the failure, so a partial snapshot is never compared.
        qWarning("a pane will read its records again: %s", error.what());
        forget();
    }
}

void SeenRecords::forget()
{
    tasks_.clear();
    lists_.clear();
    memberships_.clear();
    today_.clear();
}

} // namespace tf::present
