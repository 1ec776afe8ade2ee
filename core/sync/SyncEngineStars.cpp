/*
 * Picks the place of a to-do whose star changes, and of a newly made one, so that starred to-dos
 * lead the list. positionForStarChange works out a key from the list's open to-dos and writes
 * nothing. The other two methods act on hand-sorted lists: they read the displayed order, take the
 * to-do itself out, count the starred ones at the front and hand reorderTaskPrivately a place
 * relative to a neighbour.
 */
#include "core/sync/SyncEngine.h"

#include "core/store/StarPlacement.h"
#include "core/store/Store.h"

#include <algorithm>

namespace tf {

namespace {

bool isHandSorted(Store& store, const QString& listID)
{
    const std::optional<ListPreferenceRecord> preference = store.preference(listID);
    return preference && preference->sort == QStringLiteral("manual");
}

// The list's open to-dos in the user's display order.
std::vector<TaskRecord> openShown(Store& store, const QString& listID)
{
    std::vector<TaskRecord> open = store.sortedTasks(listID);
    std::erase_if(open, [](const TaskRecord& task) { return task.completed; });
    return open;
}

std::vector<TaskRecord> withoutTask(std::vector<TaskRecord> tasks, const QString& taskID)
{
    std::erase_if(tasks, [&](const TaskRecord& task) { return task.id == taskID; });
    return tasks;
}

// Counts the unbroken starred run at the front; a starred to-do below a plain one isn't counted.
std::size_t leadingStarred(const std::vector<TaskRecord>& tasks)
{
    const auto end = std::find_if(tasks.begin(), tasks.end(), [](const TaskRecord& t) { return !t.starred; });
    return static_cast<std::size_t>(end - tasks.begin());
}

// Top, or just after the last of the first `count` to-dos.
SyncEngine::Placement afterFirst(std::size_t count, const std::vector<TaskRecord>& tasks)
{
    return count == 0 ? SyncEngine::Placement::top() : SyncEngine::Placement::after(tasks[count - 1].id);
}

} // namespace

std::optional<QString> SyncEngine::positionForStarChange(const TaskRecord& task, bool starred) const
{
    if (task.completed)
        return std::nullopt; // completed to-dos keep their key
    std::vector<StarPlacement::Item> open;
    for (const TaskRecord& other : store_->tasks(task.listID)) {
        if (!other.completed)
            open.push_back({other.id, other.position, other.starred});
    }
    return StarPlacement::position(task.id, starred, open);
}

void SyncEngine::reorderAfterStarChange(const TaskRecord& task, bool starred)
{
    if (task.completed || !isHandSorted(*store_, task.listID))
        return;
    const std::vector<TaskRecord> ordered = openShown(*store_, task.listID);
    const std::vector<TaskRecord> others = withoutTask(ordered, task.id);
    const auto isTask = [&](const TaskRecord& t) { return t.id == task.id; };
    const auto found = std::find_if(ordered.begin(), ordered.end(), isTask);
    const std::optional<std::size_t> index =
        found == ordered.end() ? std::nullopt : std::optional(static_cast<std::size_t>(found - ordered.begin()));
    std::size_t count = 0;
    // With A and B starred above plain C and D, unstarring A finds C at index 2, counts one
    // starred among the others and places A after B. Unstarring B finds it at index 1, equal to
    // the count, so it stays.
    if (!starred) {
        // The to-do itself is skipped, so the result is the same whether or not the store already
        // has its new star.
        const auto plain = std::find_if(ordered.begin(), ordered.end(),
                                        [&](const TaskRecord& t) { return !t.starred && !isTask(t); });
        // Already below the starred ones, or not shown at all.
        if (!index || *index >= static_cast<std::size_t>(plain - ordered.begin()))
            return;
        count = leadingStarred(others);
    }
    // An empty index equals no count, so a starred to-do that isn't shown still goes to the top.
    if (index == count)
        return; // already in place
    reorderTaskPrivately(task.id, afterFirst(count, others));
}

void SyncEngine::placeNewTaskAfterStarred(const TaskRecord& task)
{
    if (!isHandSorted(*store_, task.listID))
        return;
    // With the to-do itself taken out, it can't be placed after itself.
    const std::vector<TaskRecord> others = withoutTask(openShown(*store_, task.listID), task.id);
    reorderTaskPrivately(task.id, afterFirst(task.starred ? 0 : leadingStarred(others), others));
}

} // namespace tf
