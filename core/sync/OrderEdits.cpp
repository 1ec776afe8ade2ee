/*
 * Works out and stores where to-dos go when they are moved by hand, starred or added. There are
 * two separate orders: the position key on the to-do itself, and the manual order of ids in the
 * user's preference for a list. reorderTask and reorderInSmartList change keys, first repairing
 * ascending order where the target gap needs it. reorderTaskPrivately, setSort and the star and
 * new-task methods work on the preference and leave the keys alone. Writes go through the store's
 * queueing calls, so they are queued as well as stored.
 */
#include "core/sync/OrderEdits.h"

#include "core/model/values/EngineError.h"
#include "core/model/values/FractionalIndex.h"
#include "core/store/StarPlacement.h"
#include "core/store/Store.h"
#include "platform/clock/Clock.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace tf {

namespace {

const QString manualSort = QStringLiteral("manual");

// The moved to-do must not count as its own neighbour. As a consequence, a placement that names
// the moved to-do itself ends in notFound, because indexOf no longer finds it.
std::vector<OrderEdits::Sibling> without(const QString& movingID, const std::vector<OrderEdits::Sibling>& siblings)
{
    std::vector<OrderEdits::Sibling> rest;
    std::copy_if(siblings.begin(), siblings.end(), std::back_inserter(rest),
                 [&](const OrderEdits::Sibling& s) { return s.first != movingID; });
    return rest;
}

std::size_t indexOf(const QString& id, const std::vector<OrderEdits::Sibling>& siblings)
{
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [&](const OrderEdits::Sibling& s) { return s.first == id; });
    if (it == siblings.end())
        throw EngineError::notFound(id);
    return static_cast<std::size_t>(it - siblings.begin());
}

QStringList keysOf(const std::vector<OrderEdits::Sibling>& siblings)
{
    QStringList keys;
    for (const auto& [id, key] : siblings)
        keys.append(key);
    return keys;
}

// Every key not above its (already repaired) predecessor gets one between
// that predecessor and the next key that is above it.
void repairLeftToRight(QStringList& keys)
{
    for (qsizetype j = 1; j < keys.size(); ++j) {
        if (keys[j] > keys[j - 1])
            continue;
        // Looks past keys that will need repair themselves. With a3, a1, a2, a5, the a1 gets a key
        // between a3 and a5, since a2 is not above a3; a2 is then compared with that new key and
        // repaired in turn, and a5 can stay. Without a higher key the upper end is open.
        std::optional<QString> upper;
        for (qsizetype i = j + 1; i < keys.size() && !upper; ++i) {
            if (keys[i] > keys[j - 1])
                upper = keys[i];
        }
        keys[j] = FractionalIndex::keyBetween(keys[j - 1], upper);
    }
}

std::vector<OrderEdits::Sibling> taskSiblings(const std::vector<TaskRecord>& tasks)
{
    std::vector<OrderEdits::Sibling> siblings;
    siblings.reserve(tasks.size());
    for (const TaskRecord& task : tasks)
        siblings.emplace_back(task.id, task.position);
    return siblings;
}

// The repairs first, each in a write of its own, so that an interrupted
// move leaves valid ascending keys; then the moved to-do, always written.
void applyReordering(const EditContext& context, const QString& taskID, const OrderEdits::Reordering& reordering)
{
    const auto setPosition = [&](const QString& id, const QString& key) {
        context.store->write([&](sql::Handle& h) {
            Store::queueUpdate(id, [&](TaskRecord& task) { task.position = key; }, context.limits, context.userID, h);
        });
    };
    for (const auto& [id, key] : reordering.repairs)
        setPosition(id, key);
    setPosition(taskID, reordering.key);
}


// A list without a stored preference counts as not sorted by hand, so star changes and new to-dos
// do not create one for it.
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

// Stops at the first to-do without a star, so starred ones further down do not count.
std::size_t leadingStarred(const std::vector<TaskRecord>& tasks)
{
    const auto end = std::find_if(tasks.begin(), tasks.end(), [](const TaskRecord& t) { return !t.starred; });
    return static_cast<std::size_t>(end - tasks.begin());
}

// Just after the last of the leading starred open to-dos, completed ones
// between them passed over; 0 when there is none.
std::size_t afterLeadingStarred(const std::vector<TaskRecord>& shown)
{
    // For starred, completed, starred, plain the result is 3. For starred, completed, plain it is
    // 1, because completed ones after the last starred one are not included.
    std::size_t at = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].completed)
            continue;
        if (!shown[i].starred)
            break;
        at = i + 1;
    }
    return at;
}

// Top, or just after the last of the first `count` to-dos.
Placement afterFirst(std::size_t count, const std::vector<TaskRecord>& tasks)
{
    // count must not exceed the size of tasks. The place is named by id rather than by index
    // because the caller counts open to-dos, while reorderTaskPrivately works on an order that
    // includes completed ones.
    return count == 0 ? Placement::top() : Placement::after(tasks[count - 1].id);
}

} // namespace

QString OrderEdits::positionBetween(const std::optional<QString>& lower, const std::optional<QString>& upper)
{
    return StarPlacement::positionBetween(lower, upper);
}

QString OrderEdits::position(const Placement& placement, const QString& movingID, const std::vector<Sibling>& siblings)
{
    const std::vector<Sibling> rest = without(movingID, siblings);
    const auto [lower, upper] = neighbourKeys(placement, keysOf(rest), rest);
    switch (placement.kind) {
    case Placement::Case::before:
    case Placement::Case::after:
        return positionBetween(lower, upper);
    case Placement::Case::top:
    case Placement::Case::bottom:
        // Here at least one side is open, so the two keys cannot be out of order, as the keys of
        // two real neighbours can.
        break;
    }
    return FractionalIndex::keyBetween(lower, upper);
}

// keys[i] must belong to siblings[i]. They are separate arguments so that reorderPositions can ask
// again with repaired keys and the same siblings.
std::pair<std::optional<QString>, std::optional<QString>> OrderEdits::neighbourKeys(
    const Placement& placement, const QStringList& keys, const std::vector<Sibling>& siblings)
{
    // Anything outside the list is an open end. With a0, a1, a2, after the second gives a1 and a2,
    // before the first gives none and a0, and an empty list gives none on both sides.
    const auto at = [&](qsizetype i) -> std::optional<QString> {
        if (i < 0 || i >= keys.size())
            return std::nullopt;
        return keys[i];
    };
    switch (placement.kind) {
    case Placement::Case::before: {
        const auto i = static_cast<qsizetype>(indexOf(placement.id, siblings));
        return {at(i - 1), at(i)};
    }
    case Placement::Case::after: {
        const auto i = static_cast<qsizetype>(indexOf(placement.id, siblings));
        return {at(i), at(i + 1)};
    }
    case Placement::Case::top:
        return {std::nullopt, at(0)};
    case Placement::Case::bottom:
        break;
    }
    return {at(keys.size() - 1), std::nullopt};
}

OrderEdits::Reordering OrderEdits::reorderPositions(const QString& movingID, const Placement& placement,
                                                    const std::vector<Sibling>& siblings)
{
    const std::vector<Sibling> rest = without(movingID, siblings);
    const QStringList keys = keysOf(rest);
    const auto [lower, upper] = neighbourKeys(placement, keys, rest);
    // Only the gap aimed at matters: if its keys ascend or one side is open, disorder elsewhere in
    // the list is left alone and nothing but the moved to-do is written.
    if (!lower || !upper || *lower < *upper)
        return {positionBetween(lower, upper), {}};

    // Equal or descending neighbours leave no room for a key. Take x at a1, y at a1 and z at a2,
    // with a move to just after x: y gets a new key between a1 and a2, z stays, and the moved
    // to-do gets one between a1 and y's new key.
    QStringList repaired = keys;
    repairLeftToRight(repaired);
    Reordering result;
    // Only keys that really changed become repairs, since each one costs a write and a queued
    // update.
    for (qsizetype i = 0; i < repaired.size(); ++i) {
        if (repaired[i] != keys[i])
            result.repairs.emplace_back(rest[static_cast<std::size_t>(i)].first, repaired[i]);
    }
    // The neighbours are read again because the repair may have changed either of them.
    const auto [newLower, newUpper] = neighbourKeys(placement, repaired, rest);
    result.key = FractionalIndex::keyBetween(newLower, newUpper);
    return result;
}

// Changes the to-do's own position key, measured against the other to-dos of its list and not
// against the user's sorted view.
void OrderEdits::reorderTask(const QString& taskID, const Placement& placement)
{
    const TaskRecord task = context_.existing<TaskRecord>(taskID);
    applyReordering(context_, taskID,
                    reorderPositions(taskID, placement, taskSiblings(context_.store->tasks(task.listID))));
}

void OrderEdits::reorderTaskPrivately(const QString& taskID, const Placement& placement)
{
    const TaskRecord task = context_.existing<TaskRecord>(taskID);
    std::vector<Sibling> shown = without(taskID, taskSiblings(context_.store->sortedTasks(task.listID)));
    // An index into the order without the moved to-do, which is why after adds one and bottom is
    // the full size. Top keeps 0.
    std::size_t at = 0;
    switch (placement.kind) {
    case Placement::Case::before:
        at = indexOf(placement.id, shown);
        break;
    case Placement::Case::after:
        at = indexOf(placement.id, shown) + 1;
        break;
    case Placement::Case::top:
        break;
    case Placement::Case::bottom:
        at = shown.size();
        break;
    }
    shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(at), Sibling{taskID, task.position});
    QStringList order;
    for (const auto& [id, key] : shown)
        order.append(id);
    // The whole order is stored and the sort becomes manual, so moving a to-do in a list sorted
    // some other way fixes the order shown at that moment.
    writeListPreference(task.listID, manualSort, order);
}

void OrderEdits::reorderInSmartList(const QString& taskID, SmartList list, const Placement& placement)
{
    if (list != SmartList::Today && list != SmartList::Tomorrow)
        throw EngineError::invalid(QCoreApplication::translate(
            "SyncEngine", "Only Today and Tomorrow can be put in order by hand"));
    const QString today = Store::localDate(context_.clock.now(), 0);
    // The neighbours come from the smart list, but the key goes into the same position field that
    // reorderTask writes.
    applyReordering(context_, taskID,
                    reorderPositions(taskID, placement, taskSiblings(context_.store->smartList(list, today))));
}

void OrderEdits::setSort(const QString& listID, const QString& sort)
{
    const std::optional<ListPreferenceRecord> preference = context_.store->preference(listID);
    QStringList order = preference ? preference->manualOrder : QStringList();
    // An order kept from earlier is reused, so going from manual to another sort and back restores
    // it. Only an empty one is filled, and this happens before the new sort is written, while
    // sortedTasks still follows the old one.
    if (sort == manualSort && order.isEmpty()) {
        // The order the person sees at the moment of switching.
        for (const TaskRecord& task : context_.store->sortedTasks(listID))
            order.append(task.id);
    }
    writeListPreference(listID, sort, order);
}

void OrderEdits::writeListPreference(const QString& listID, const QString& sort, const QStringList& manualOrder)
{
    const std::optional<ListPreferenceRecord> preference = context_.store->preference(listID);
    // A list's preference is updated in place if there is one and created otherwise; both paths
    // replace the sort and the full order together.
    if (preference) {
        context_.store->write([&](sql::Handle& h) {
            Store::queueUpdate<ListPreferenceRecord>(preference->id, [&](ListPreferenceRecord& p) {
                p.sort = sort;
                p.manualOrder = manualOrder;
            }, context_.limits, h);
        });
        return;
    }
    ListPreferenceRecord created;
    created.id = context_.newID();
    created.userID = context_.userID;
    created.listID = listID;
    created.sort = sort;
    created.manualOrder = manualOrder;
    context_.store->write([&](sql::Handle& h) { Store::queueCreate(created, context_.limits, h); });
}

std::optional<QString> OrderEdits::positionForStarChange(const TaskRecord& task, bool starred) const
{
    if (task.completed)
        return std::nullopt; // completed to-dos keep their key
    // Only the head of the open to-dos that the star is placed by: a star in
    // a long list should not read all of it on the window's thread.
    const std::vector<StarPlacement::Item> open =
        context_.store->read([&](sql::Handle& h) { return Store::openTaskOrderHead(task.listID, task.id, h); });
    return StarPlacement::position(task.id, starred, open);
}

// Keeps the hand-made order in step with a star. A newly starred to-do goes to the top; one that
// lost its star goes just below the leading starred ones, unless it is already further down.
void OrderEdits::reorderAfterStarChange(const TaskRecord& task, bool starred)
{
    if (task.completed || !isHandSorted(*context_.store, task.listID))
        return;
    const std::vector<TaskRecord> ordered = openShown(*context_.store, task.listID);
    const std::vector<TaskRecord> others = withoutTask(ordered, task.id);
    const auto isTask = [&](const TaskRecord& t) { return t.id == task.id; };
    const auto found = std::find_if(ordered.begin(), ordered.end(), isTask);
    const std::optional<std::size_t> index =
        found == ordered.end() ? std::nullopt : std::optional(static_cast<std::size_t>(found - ordered.begin()));
    std::size_t count = 0;
    if (!starred) {
        // Skips the to-do itself, so the result does not depend on whether its stored star has
        // changed yet. With A, B, C starred and D plain, taking B's star gives index 1 and first
        // plain 3; two starred ones remain ahead, so B moves after C.
        const auto plain = std::find_if(ordered.begin(), ordered.end(),
                                        [&](const TaskRecord& t) { return !t.starred && !isTask(t); });
        // Already below the starred ones, or not shown at all.
        if (!index || *index >= static_cast<std::size_t>(plain - ordered.begin()))
            return;
        count = leadingStarred(others);
    }
    // A to-do that is not shown has no index, which never equals a count, so starring it still
    // puts it on top.
    if (index == count)
        return; // already in place
    reorderTaskPrivately(task.id, afterFirst(count, others));
}

void OrderEdits::placeNewTaskAfterStarred(const TaskRecord& task)
{
    if (!isHandSorted(*context_.store, task.listID))
        return;
    const std::vector<TaskRecord> others = withoutTask(openShown(*context_.store, task.listID), task.id);
    // A starred newcomer goes to the very top, any other below the leading starred ones.
    reorderTaskPrivately(task.id, afterFirst(task.starred ? 0 : leadingStarred(others), others));
}

// Places a whole batch with one preference write instead of one per to-do. All of them must belong
// to the list of the first, as only that list is read and written.
void OrderEdits::placeNewTasksAfterStarred(const std::vector<TaskRecord>& added)
{
    if (added.empty() || !isHandSorted(*context_.store, added.front().listID))
        return;
    const QString& listID = added.front().listID;
    QSet<QString> addedIDs;
    for (const TaskRecord& task : added)
        addedIDs.insert(task.id);
    std::vector<TaskRecord> shown = context_.store->sortedTasks(listID);
    // Takes the new to-dos out wherever the sort has put them, so that each appears once after the
    // insertion below.
    std::erase_if(shown, [&](const TaskRecord& task) { return addedIDs.contains(task.id); });
    for (const TaskRecord& task : added) {
        // Computed afresh for every to-do, since earlier insertions shift the place. Adding plain
        // X and then Y to starred S and plain P gives S, Y, X, P. Completed to-dos are still in
        // this order, hence the variant that passes over them.
        const std::size_t at = task.starred ? 0 : afterLeadingStarred(shown);
        shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(at), task);
    }
    QStringList order;
    for (const TaskRecord& task : shown)
        order.append(task.id);
    writeListPreference(listID, manualSort, order);
}

} // namespace tf
