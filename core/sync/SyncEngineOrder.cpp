/*
 * Turns a requested place among sibling to-dos into a stored order, in one of two ways. The shared
 * way gives the moved to-do a string key between its neighbours' keys: reorderTask and
 * reorderInSmartList load the siblings, reorderPositions works out the key and any repairs, and
 * applyReordering writes them. The private way, reorderTaskPrivately, leaves the keys alone and
 * saves a list of ids in the list's preference record, which setSort also writes.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/FractionalIndex.h"
#include "core/store/StarPlacement.h"
#include "core/store/Store.h"

#include <QCoreApplication>

#include <algorithm>

namespace tf {

namespace {

const QString manualSort = QStringLiteral("manual");

std::vector<SyncEngine::Sibling> without(const QString& movingID, const std::vector<SyncEngine::Sibling>& siblings)
{
    std::vector<SyncEngine::Sibling> rest;
    std::copy_if(siblings.begin(), siblings.end(), std::back_inserter(rest),
                 [&](const SyncEngine::Sibling& s) { return s.first != movingID; });
    return rest;
}

// Callers search the siblings left after without() has removed the moved to-do, so placing a to-do
// before or after itself also ends in notFound.
std::size_t indexOf(const QString& id, const std::vector<SyncEngine::Sibling>& siblings)
{
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [&](const SyncEngine::Sibling& s) { return s.first == id; });
    if (it == siblings.end())
        throw EngineError::notFound(id);
    return static_cast<std::size_t>(it - siblings.begin());
}

QStringList keysOf(const std::vector<SyncEngine::Sibling>& siblings)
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
    // The first key stays as it is. With keys B, B, B, D the second B becomes some X between B and
    // D; the third is then compared with X, not with the old B, and lands between X and D.
    for (qsizetype j = 1; j < keys.size(); ++j) {
        if (keys[j] > keys[j - 1])
            continue;
        std::optional<QString> upper;
        // Skips later keys that are not above the predecessor: they cannot serve as an upper bound
        // and get repaired in their own turn. If none is above it, the new key has no upper bound.
        for (qsizetype i = j + 1; i < keys.size() && !upper; ++i) {
            if (keys[i] > keys[j - 1])
                upper = keys[i];
        }
        keys[j] = FractionalIndex::keyBetween(keys[j - 1], upper);
    }
}

std::vector<SyncEngine::Sibling> taskSiblings(const std::vector<TaskRecord>& tasks)
{
    std::vector<SyncEngine::Sibling> siblings;
    siblings.reserve(tasks.size());
    for (const TaskRecord& task : tasks)
        siblings.emplace_back(task.id, task.position);
    return siblings;
}

// The repairs first, each in a write of its own, so that an interrupted
// move leaves valid ascending keys; then the moved to-do, always written.
void applyReordering(Store& store, const Limits& limits, const QString& userID, const QString& taskID,
                     const SyncEngine::Reordering& reordering)
{
    const auto setPosition = [&](const QString& id, const QString& key) {
        store.write([&](sql::Handle& h) {
            Store::queueUpdate(id, [&](TaskRecord& task) { task.position = key; }, limits, userID, h);
        });
    };
    for (const auto& [id, key] : reordering.repairs)
        setPosition(id, key);
    setPosition(taskID, reordering.key);
}

} // namespace

QString SyncEngine::positionBetween(const std::optional<QString>& lower, const std::optional<QString>& upper)
{
    return StarPlacement::positionBetween(lower, upper);
}

QString SyncEngine::position(const Placement& placement, const QString& movingID, const std::vector<Sibling>& siblings)
{
    const std::vector<Sibling> rest = without(movingID, siblings);
    const auto [lower, upper] = neighbourKeys(placement, keysOf(rest), rest);
    switch (placement.kind) {
    case Placement::Case::before:
    case Placement::Case::after:
        return positionBetween(lower, upper);
    case Placement::Case::top:
    case Placement::Case::bottom:
        break;
    }
    return FractionalIndex::keyBetween(lower, upper);
}

// keys and siblings must run in parallel, because an index found by id in siblings is used to read
// keys. An index outside the list, such as -1 before the first sibling, gives an empty bound, so
// top and bottom of an empty list have two.
std::pair<std::optional<QString>, std::optional<QString>> SyncEngine::neighbourKeys(
    const Placement& placement, const QStringList& keys, const std::vector<Sibling>& siblings)
{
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

SyncEngine::Reordering SyncEngine::reorderPositions(const QString& movingID, const Placement& placement,
                                                    const std::vector<Sibling>& siblings)
{
    const std::vector<Sibling> rest = without(movingID, siblings);
    const QStringList keys = keysOf(rest);
    const auto [lower, upper] = neighbourKeys(placement, keys, rest);
    // An open side or two ascending neighbours leave room for a key, so nothing else is touched,
    // even if keys elsewhere in the list are out of order.
    if (!lower || !upper || *lower < *upper)
        return {positionBetween(lower, upper), {}};

    // Equal or reversed neighbours leave no room, so the whole list is repaired and the bounds are
    // read again. With a=K, b=K, c=M and a move to before b, the bounds are K and K; b alone is
    // repaired, to a key between K and M, and the moved to-do goes between K and b's new key.
    QStringList repaired = keys;
    repairLeftToRight(repaired);
    Reordering result;
    for (qsizetype i = 0; i < repaired.size(); ++i) {
        if (repaired[i] != keys[i])
            result.repairs.emplace_back(rest[static_cast<std::size_t>(i)].first, repaired[i]);
    }
    const auto [newLower, newUpper] = neighbourKeys(placement, repaired, rest);
    result.key = FractionalIndex::keyBetween(newLower, newUpper);
    return result;
}

void SyncEngine::reorderTask(const QString& taskID, const Placement& placement)
{
    const TaskRecord task = existingTask(taskID);
    applyReordering(*store_, limits_, userID_, taskID, reorderPositions(taskID, placement, taskSiblings(store_->tasks(task.listID))));
}

// Starts from the order sortedTasks gives and saves the full result, so an earlier manual order is
// replaced and the list's sort becomes manual. No task record is written.
void SyncEngine::reorderTaskPrivately(const QString& taskID, const Placement& placement)
{
    const TaskRecord task = existingTask(taskID);
    std::vector<Sibling> shown = without(taskID, taskSiblings(store_->sortedTasks(task.listID)));
    std::size_t at = 0;
    // The index counts within the list without the moved to-do, so moving down needs no
    // correction. Moving a after c in a, b, c: shown is b, c, c is at 1, at becomes 2, and the
    // order is b, c, a.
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
    writeListPreference(task.listID, manualSort, order);
}

// Writes the same position field that reorderTask orders by, so a move here, or a repair it
// causes, can also shift to-dos within their own lists.
void SyncEngine::reorderInSmartList(const QString& taskID, SmartList list, const Placement& placement)
{
    if (list != SmartList::Today && list != SmartList::Tomorrow)
        throw EngineError::invalid(QCoreApplication::translate(
            "SyncEngine", "Only Today and Tomorrow can be put in order by hand"));
    const QString today = Store::localDate(clock_.now(), 0);
    applyReordering(*store_, limits_, userID_, taskID, reorderPositions(taskID, placement, taskSiblings(store_->smartList(list, today))));
}

// A saved manual order is passed on unchanged under every sort, because writeListPreference
// overwrites both fields; dropping it here would lose it before the list goes back to manual.
void SyncEngine::setSort(const QString& listID, const QString& sort)
{
    const std::optional<ListPreferenceRecord> preference = store_->preference(listID);
    QStringList order = preference ? preference->manualOrder : QStringList();
    if (sort == manualSort && order.isEmpty()) {
        // The order the person sees at the moment of switching.
        for (const TaskRecord& task : store_->sortedTasks(listID))
            order.append(task.id);
    }
    writeListPreference(listID, sort, order);
}

void SyncEngine::writeListPreference(const QString& listID, const QString& sort, const QStringList& manualOrder)
{
    const std::optional<ListPreferenceRecord> preference = store_->preference(listID);
    if (preference) {
        store_->write([&](sql::Handle& h) {
            Store::queueUpdate<ListPreferenceRecord>(preference->id, [&](ListPreferenceRecord& p) {
                p.sort = sort;
                p.manualOrder = manualOrder;
            }, limits_, h);
        });
        return;
    }
    ListPreferenceRecord created;
    created.id = newID();
    created.userID = userID_;
    created.listID = listID;
    created.sort = sort;
    created.manualOrder = manualOrder;
    store_->write([&](sql::Handle& h) { Store::queueCreate(created, limits_, h); });
}

} // namespace tf
