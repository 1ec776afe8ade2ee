#include "app/shell/ShownListTasks.h"

#include "app/shell/PlaceEdits.h"

#include "core/model/rules/RecordOrder.h"
#include "core/model/values/Text.h"
#include "core/store/Store.h"

#include <algorithm>
#include <iterator>

namespace tf::app {

namespace {

bool isSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The database's own text order: by code point (its UTF-8 bytes), which
// differs from comparing UTF-16 units only where a surrogate meets a unit
// above them.
bool byCodePoint(QStringView a, QStringView b)
{
    const qsizetype length = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y) {
            continue;
        }
        if (isSurrogate(x) != isSurrogate(y) && std::max(x, y) >= 0xE000) {
            return isSurrogate(y);
        }
        return x < y;
    }
    return a.size() < b.size();
}

// The order the list's read gives: position, then id.
bool inStoreOrder(const TaskRecord& a, const TaskRecord& b)
{
    if (a.position != b.position) {
        return byCodePoint(a.position, b.position);
    }
    return byCodePoint(a.id, b.id);
}

// The order of a list's done to-dos: no completion time first, then the
// newest completion, then the greatest id.
bool completedFirst(const TaskRecord& a, const TaskRecord& b)
{
    if (a.completedAt.has_value() != b.completedAt.has_value()) {
        return !a.completedAt;
    }
    if (a.completedAt) {
        if (const int times = Text::comparePlain(*a.completedAt, *b.completedAt)) {
            return times > 0;
        }
    }
    return Text::comparePlain(a.id, b.id) > 0;
}

// Puts `coming` into the sorted items where the order puts them, after
// their equals, moving only the items behind the first of them.
template <class T, class Less>
void insertSorted(std::vector<T>& items, std::vector<T> coming, Less less)
{
    if (coming.empty()) {
        return;
    }
    std::stable_sort(coming.begin(), coming.end(), less);
    const auto first = std::upper_bound(items.begin(), items.end(), coming.front(), less) - items.begin();
    const auto middle = static_cast<qsizetype>(items.size());
    items.insert(items.end(), std::make_move_iterator(coming.begin()), std::make_move_iterator(coming.end()));
    std::inplace_merge(items.begin() + first, items.begin() + middle, items.end(), less);
}

// Where std::upper_bound puts `value` among the items but the one at
// `skipped`, by the same steps, without taking that one out.
template <class Less>
qsizetype upperBoundWithout(const std::vector<TaskRecord>& items, qsizetype skipped, const TaskRecord& value, Less less)
{
    qsizetype first = 0;
    auto length = static_cast<qsizetype>(items.size()) - 1;
    while (length > 0) {
        const qsizetype half = length / 2;
        const qsizetype middle = first + half;
        if (less(value, items[static_cast<std::size_t>(middle < skipped ? middle : middle + 1)])) {
            length = half;
        } else {
            first = middle + 1;
            length -= half + 1;
        }
    }
    return first;
}

// Puts `task` in place of the item at `from` and moves it to where taking
// it out and inserting it again puts it: only the items in between shift.
// Answers its new place.
template <class Less>
qsizetype moveItem(std::vector<TaskRecord>& items, qsizetype from, TaskRecord task, Less less)
{
    const qsizetype to = upperBoundWithout(items, from, task, less);
    const auto at = items.begin() + from;
    *at = std::move(task);
    if (to < from) {
        std::rotate(items.begin() + to, at, at + 1);
    } else if (to > from) {
        std::rotate(at, at + 1, items.begin() + to + 1);
    }
    return to;
}

} // namespace

ShownListTasks::ShownListTasks(
    QString listID, SelectionContents::Shown shown, std::optional<ListPreferenceRecord> preference)
    : listID_(std::move(listID)), shown_(std::move(shown)), preference_(std::move(preference))
{
    if (preference_) {
        sort_ = preference_->sort;
        for (qsizetype i = 0; i < preference_->manualOrder.size(); ++i) {
            manual_.insert(preference_->manualOrder[i], manual_.value(preference_->manualOrder[i], i));
        }
    }
    openBefore_ = static_cast<qsizetype>(shown_.open.size());
    doneBefore_ = static_cast<qsizetype>(shown_.done.size());
}

QHash<QString, TaskRecord>& ShownListTasks::byID() const
{
    if (!indexed_) {
        byID_.reserve(static_cast<qsizetype>(shown_.open.size() + shown_.done.size()));
        for (const std::vector<TaskRecord>* tasks : {&shown_.open, &shown_.done}) {
            for (const TaskRecord& task : *tasks) {
                byID_.insert(task.id, task);
            }
        }
        indexed_ = true;
    }
    return byID_;
}

bool ShownListTasks::before(const TaskRecord& a, const TaskRecord& b) const
{
    if (sort_ == QStringLiteral("alpha")) {
        return RecordOrder::title(a, b);
    }
    if (sort_ == QStringLiteral("recent")) {
        return RecordOrder::recent(a, b);
    }
    if (sort_ == QStringLiteral("manual")) {
        const auto placeA = manual_.constFind(a.id);
        const auto placeB = manual_.constFind(b.id);
        if (placeA != manual_.constEnd() && placeB != manual_.constEnd()) {
            return *placeA < *placeB;
        }
        if (placeA != manual_.constEnd() || placeB != manual_.constEnd()) {
            return placeA != manual_.constEnd();
        }
        return RecordOrder::recent(a, b);
    }
    return inStoreOrder(a, b);
}

std::optional<qsizetype> ShownListTasks::placeOf(const QString& taskID) const
{
    const QHash<QString, TaskRecord>& byID = this->byID();
    const auto found = byID.constFind(taskID);
    if (found == byID.constEnd()) {
        return std::nullopt;
    }
    const TaskRecord& task = *found;
    const std::vector<TaskRecord>& tasks = task.completed ? shown_.done : shown_.open;
    auto at = task.completed
        ? std::lower_bound(tasks.begin(), tasks.end(), task, &completedFirst)
        : std::lower_bound(tasks.begin(), tasks.end(), task, [this](const TaskRecord& a, const TaskRecord& b) { return before(a, b); });
    if (at == tasks.end() || at->id != taskID) {
        // The read's order and ours part somewhere: look at each.
        at = std::find_if(tasks.begin(), tasks.end(), [&](const TaskRecord& t) { return t.id == taskID; });
        if (at == tasks.end()) {
            return std::nullopt;
        }
    }
    const qsizetype offset = task.completed ? static_cast<qsizetype>(shown_.open.size()) : 0;
    return offset + (at - tasks.begin());
}

bool ShownListTasks::showsBefore(const TaskRecord& a, const TaskRecord& b) const
{
    if (a.completed != b.completed) {
        return !a.completed;
    }
    return a.completed ? completedFirst(a, b) : before(a, b);
}

bool ShownListTasks::showsOpen(const QString& taskID) const
{
    const QHash<QString, TaskRecord>& byID = this->byID();
    const auto found = byID.constFind(taskID);
    return found != byID.constEnd() && !found->completed;
}

ShownListTasks::Changes ShownListTasks::apply(const QSet<QString>& taskIDs, const Store& store)
{
    // Every read comes first, all in one: one that throws leaves the to-dos as shown.
    std::vector<TaskRecord> stored = store.read([&](sql::Handle& h) { return Store::recordsByID<TaskRecord>(taskIDs.values(), h); });
    std::erase_if(stored, [this](const TaskRecord& task) { return task.listID != listID_; });
    openBefore_ = static_cast<qsizetype>(shown_.open.size());
    doneBefore_ = static_cast<qsizetype>(shown_.done.size());
    if (taskIDs.size() == 1 && stored.size() == 1) {
        if (std::optional<Changes> moved = moveOne(stored.front())) {
            return std::move(*moved);
        }
    }
    Changes changes;
    std::vector<qsizetype> leavingOpen;
    std::vector<qsizetype> leavingDone;
    for (const QString& id : taskIDs) {
        if (const std::optional<qsizetype> place = placeOf(id)) {
            changes[id].was = place;
            changes[id].shownAs = byID().value(id);
            if (*place < openBefore_) {
                leavingOpen.push_back(*place);
            } else {
                leavingDone.push_back(*place - openBefore_);
            }
            byID().remove(id);
        }
    }
    std::sort(leavingOpen.begin(), leavingOpen.end());
    std::sort(leavingDone.begin(), leavingDone.end());
    PlaceEdits::removeAt(shown_.open, leavingOpen);
    PlaceEdits::removeAt(shown_.done, leavingDone);
    std::vector<TaskRecord> open;
    std::vector<TaskRecord> done;
    for (TaskRecord& task : stored) {
        byID().insert(task.id, task);
        changes[task.id].task = task;
        (task.completed ? done : open).push_back(std::move(task));
    }
    insertSorted(shown_.open, std::move(open), [this](const TaskRecord& a, const TaskRecord& b) { return before(a, b); });
    // The newest completion first, then the greatest id: an order of the
    // records alone.
    insertSorted(shown_.done, std::move(done), &completedFirst);
    for (auto& [id, change] : changes) {
        if (change.task) {
            change.now = placeOf(id);
        }
    }
    return changes;
}

std::optional<ShownListTasks::Changes> ShownListTasks::moveOne(const TaskRecord& changed)
{
    const std::optional<qsizetype> place = indexed_ ? placeOf(changed.id) : scannedPlaceOf(changed.id);
    if (!place || changed.completed != (*place >= openBefore_)) {
        return std::nullopt;
    }
    TaskRecord shownAs = changed.completed ? shown_.done[static_cast<std::size_t>(*place - openBefore_)]
                                           : shown_.open[static_cast<std::size_t>(*place)];
    if (indexed_) {
        byID_.insert(changed.id, changed);
    }
    const qsizetype now = changed.completed
        ? openBefore_ + moveItem(shown_.done, *place - openBefore_, changed, &completedFirst)
        : moveItem(shown_.open, *place, changed, [this](const TaskRecord& a, const TaskRecord& b) { return before(a, b); });
    Changes changes;
    changes[changed.id] = Change{place, std::move(shownAs), changed, now};
    return changes;
}

std::optional<qsizetype> ShownListTasks::scannedPlaceOf(const QString& taskID) const
{
    const auto shows = [&](const TaskRecord& task) { return task.id == taskID; };
    const auto open = std::find_if(shown_.open.begin(), shown_.open.end(), shows);
    if (open != shown_.open.end()) {
        return open - shown_.open.begin();
    }
    const auto done = std::find_if(shown_.done.begin(), shown_.done.end(), shows);
    if (done != shown_.done.end()) {
        return static_cast<qsizetype>(shown_.open.size()) + (done - shown_.done.begin());
    }
    return std::nullopt;
}

bool ShownListTasks::keepsItsPlace(
    const TaskRecord& was, const TaskRecord& now, const std::optional<ListPreferenceRecord>& preference)
{
    if (was.id != now.id || was.listID != now.listID || was.completed != now.completed
        || (now.completed && was.completedAt != now.completedAt)) {
        return false;
    }
    const QString sort = preference ? preference->sort : QString();
    if (sort == QStringLiteral("manual") || sort == QStringLiteral("recent")) {
        // By the ids alone.
        return true;
    }
    if (sort == QStringLiteral("alpha")) {
        return was.title == now.title;
    }
    return was.position == now.position;
}

} // namespace tf::app
