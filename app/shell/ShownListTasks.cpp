/*
 * Keeps a list's shown to-dos as two sorted vectors of pointers, open_ and done_, and works out
 * where changed to-dos go. The records themselves live in read_, as first read, or in taken_, once
 * replaced, so a record may be freed only when nothing will read it through a pointer again.
 * Places run through the open to-dos and then the done ones. A change goes through apply, which
 * tries moveOne for a single to-do and otherwise removes all the changed ones and inserts those
 * still in the list. Binary searches find the places, so both vectors must stay in the order of
 * their comparison.
 */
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
    // Surrogates are the UTF-16 halves of code points above U+FFFF.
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
        // Take x = 0xFF5E and y = 0xD83D, the first half of U+1F600. By units y is smaller, but
        // its code point is greater, so the side with the surrogate goes last and this gives true.
        if (isSurrogate(x) != isSurrogate(y) && std::max(x, y) >= 0xE000) {
            return isSurrogate(y);
        }
        return x < y;
    }
    // One text is the start of the other, or they are equal: the shorter goes first, and equal
    // texts give false, as a sort needs.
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
    // Equal or missing times leave the id to decide, so two different to-dos never tie and a
    // binary search can find the exact one.
    return Text::comparePlain(a.id, b.id) > 0;
}

bool doneFirst(const TaskRecord* a, const TaskRecord* b)
{
    return completedFirst(*a, *b);
}

// Puts `coming` into the sorted items where the order puts them, after
// their equals: each is searched for, and only the items behind the first
// of them move.
template <class Less>
void insertSorted(std::vector<const TaskRecord*>& items, std::vector<const TaskRecord*> coming, Less less)
{
    if (coming.empty()) {
        return;
    }
    // Sorted first, so that the places found below rise and the count of those already placed is
    // right for each.
    std::stable_sort(coming.begin(), coming.end(), less);
    std::vector<std::pair<qsizetype, const TaskRecord*>> placed;
    placed.reserve(coming.size());
    for (const TaskRecord* task : coming) {
        // With items A, C, E and B, D coming, the searches give 1 and 2 in the untouched items.
        // Adding the 0 and 1 placed before gives 1 and 3, their places in A, B, C, D, E.
        const auto at = std::upper_bound(items.begin(), items.end(), task, less) - items.begin();
        // Counted in the result: those placed before it come first.
        placed.emplace_back(at + static_cast<qsizetype>(placed.size()), task);
    }
    PlaceEdits::insertAt(items, std::move(placed));
}

// Where std::upper_bound puts `value` among the items but the one at
// `skipped`, by the same steps, without taking that one out.
template <class Less>
qsizetype upperBoundWithout(
    const std::vector<const TaskRecord*>& items, qsizetype skipped, const TaskRecord* value, Less less)
{
    qsizetype first = 0;
    // One item is left out of the count, so the items must hold at least the skipped one.
    auto length = static_cast<qsizetype>(items.size()) - 1;
    while (length > 0) {
        const qsizetype half = length / 2;
        const qsizetype middle = first + half;
        // `middle` counts without the skipped item, so from there on the real index is one higher:
        // with 1 skipped, 0, 1, 2 read items 0, 2, 3. The skipped pointer is never followed, which
        // moveOne relies on.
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
qsizetype moveItem(std::vector<const TaskRecord*>& items, qsizetype from, const TaskRecord* task, Less less)
{
    const qsizetype to = upperBoundWithout(items, from, task, less);
    const auto at = items.begin() + from;
    *at = task;
    // From 3 to 1, A, B, C, D becomes A, D, B, C; from 0 to 2, it becomes B, C, A, D. When both
    // are equal, replacing the pointer was enough.
    if (to < from) {
        std::rotate(items.begin() + to, at, at + 1);
    } else if (to > from) {
        std::rotate(at, at + 1, items.begin() + to + 1);
    }
    return to;
}

// The pointers hold only while the vector keeps its elements where they are.
std::vector<const TaskRecord*> pointersTo(const std::vector<TaskRecord>& tasks)
{
    std::vector<const TaskRecord*> pointers;
    pointers.reserve(tasks.size());
    for (const TaskRecord& task : tasks) {
        pointers.push_back(&task);
    }
    return pointers;
}

std::vector<TaskRecord> copied(const std::vector<const TaskRecord*>& tasks)
{
    std::vector<TaskRecord> records;
    records.reserve(tasks.size());
    for (const TaskRecord* task : tasks) {
        records.push_back(*task);
    }
    return records;
}

} // namespace

// open_ and done_ point into read_, so read_ has to be initialised before them and its vectors
// must not be resized afterwards.
ShownListTasks::ShownListTasks(
    QString listID, SelectionContents::Shown shown, std::optional<ListPreferenceRecord> preference)
    : listID_(std::move(listID)), read_(std::move(shown)), open_(pointersTo(read_.open)), done_(pointersTo(read_.done)),
      preference_(std::move(preference))
{
    if (preference_) {
        sort_ = preference_->sort;
        for (qsizetype i = 0; i < preference_->manualOrder.size(); ++i) {
            // An id listed twice keeps its first place: x, y, x gives x 0 and y 1.
            manual_.insert(preference_->manualOrder[i], manual_.value(preference_->manualOrder[i], i));
        }
    }
    openBefore_ = openCount();
    doneBefore_ = doneCount();
}

QHash<QString, const TaskRecord*>& ShownListTasks::byID() const
{
    // The index is built at the first lookup that needs it. From then on, each change to the
    // vectors must be carried into it as well.
    if (!indexed_) {
        byID_.reserve(openCount() + doneCount());
        for (const std::vector<const TaskRecord*>* tasks : {&open_, &done_}) {
            for (const TaskRecord* task : *tasks) {
                byID_.insert(task->id, task);
            }
        }
        indexed_ = true;
    }
    return byID_;
}

SelectionContents::Shown ShownListTasks::records() const
{
    return {copied(open_), copied(done_)};
}

const TaskRecord* ShownListTasks::keep(TaskRecord task)
{
    auto kept = std::make_unique<const TaskRecord>(std::move(task));
    // Taken before the move, which leaves `kept` empty. The pointer lasts until the same id is
    // kept again or erased from taken_.
    const TaskRecord* pointer = kept.get();
    taken_.insert_or_assign(pointer->id, std::move(kept));
    return pointer;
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
        // To-dos in the saved order go by their place there and stand before those missing from
        // it. With x, y saved, a new z comes after both, and several new ones go by
        // RecordOrder::recent.
        if (placeA != manual_.constEnd() && placeB != manual_.constEnd()) {
            return *placeA < *placeB;
        }
        if (placeA != manual_.constEnd() || placeB != manual_.constEnd()) {
            return placeA != manual_.constEnd();
        }
        return RecordOrder::recent(a, b);
    }
    // Any other sort value takes the order of the store.
    return inStoreOrder(a, b);
}

std::optional<qsizetype> ShownListTasks::placeOf(const QString& taskID) const
{
    const QHash<QString, const TaskRecord*>& byID = this->byID();
    const auto found = byID.constFind(taskID);
    if (found == byID.constEnd()) {
        return std::nullopt;
    }
    const TaskRecord* task = *found;
    const std::vector<const TaskRecord*>& tasks = task->completed ? done_ : open_;
    // The search lands on the to-do itself as long as the vector follows the comparison; the id
    // check below catches the rest.
    auto at = task->completed ? std::lower_bound(tasks.begin(), tasks.end(), task, &doneFirst)
                              : std::lower_bound(tasks.begin(), tasks.end(), task, openOrder());
    if (at == tasks.end() || (*at)->id != taskID) {
        // The read's order and ours part somewhere: look at each.
        at = std::find(tasks.begin(), tasks.end(), task);
        if (at == tasks.end()) {
            return std::nullopt;
        }
    }
    // With 3 open to-dos, the second done one, at index 1, has place 4.
    const qsizetype offset = task->completed ? openCount() : 0;
    return offset + (at - tasks.begin());
}

bool ShownListTasks::showsBefore(const TaskRecord& a, const TaskRecord& b) const
{
    // Open to-dos stand before done ones whatever the sort; within the done ones the list's sort
    // plays no part.
    if (a.completed != b.completed) {
        return !a.completed;
    }
    return a.completed ? completedFirst(a, b) : before(a, b);
}

bool ShownListTasks::showsOpen(const QString& taskID) const
{
    const QHash<QString, const TaskRecord*>& byID = this->byID();
    const auto found = byID.constFind(taskID);
    return found != byID.constEnd() && !(*found)->completed;
}

ShownListTasks::Changes ShownListTasks::apply(const QSet<QString>& taskIDs, const Store& store)
{
    // Every read comes first, all in one: one that throws leaves the to-dos as shown.
    return apply(taskIDs, store.read([&](sql::Handle& h) { return Store::recordsByID<TaskRecord>(taskIDs.values(), h); }));
}

ShownListTasks::Changes ShownListTasks::apply(const QSet<QString>& taskIDs, std::vector<TaskRecord> stored)
{
    // A to-do now in another list is dropped here. Its id is still in taskIDs, so it leaves the
    // shown ones without being inserted again, just as a deleted one does.
    std::erase_if(stored, [this](const TaskRecord& task) { return task.listID != listID_; });
    // These counts describe the to-dos before the change: they split the old places into open and
    // done, so they must be taken before anything is removed.
    openBefore_ = openCount();
    doneBefore_ = doneCount();
    if (taskIDs.size() == 1 && stored.size() == 1) {
        // moveOne gets its own copy, so when it declines, the record is still in `stored` for the
        // general way below.
        if (std::optional<Changes> moved = moveOne(stored.front())) {
            return std::move(*moved);
        }
    }
    Changes changes;
    std::vector<qsizetype> leavingOpen;
    std::vector<qsizetype> leavingDone;
    for (const QString& id : taskIDs) {
        // All old places are looked up before the first removal, which would shift those behind
        // it. An id that isn't shown gets no entry here.
        if (const std::optional<qsizetype> place = placeOf(id)) {
            changes[id].was = place;
            changes[id].shownAs = *byID().value(id);
            if (*place < openBefore_) {
                leavingOpen.push_back(*place);
            } else {
                leavingDone.push_back(*place - openBefore_);
            }
        }
    }
    // A QSet has no fixed order, so the places are sorted before removeAt takes them.
    std::sort(leavingOpen.begin(), leavingOpen.end());
    std::sort(leavingDone.begin(), leavingDone.end());
    PlaceEdits::removeAt(open_, leavingOpen);
    PlaceEdits::removeAt(done_, leavingDone);
    // Only once nothing points at them are the records left freed.
    for (const auto& [id, change] : changes) {
        byID().remove(id);
        // A record that was never replaced isn't in taken_, so this does nothing for it; it stays
        // in read_, unused.
        taken_.erase(id);
    }
    std::vector<const TaskRecord*> open;
    std::vector<const TaskRecord*> done;
    for (TaskRecord& task : stored) {
        const TaskRecord* kept = keep(std::move(task));
        byID().insert(kept->id, kept);
        // A to-do that wasn't shown before gets its entry here, without `was`. One that left keeps
        // its `was` and gets no `task`.
        changes[kept->id].task = *kept;
        (kept->completed ? done : open).push_back(kept);
    }
    insertSorted(open_, std::move(open), openOrder());
    // The newest completion first, then the greatest id: an order of the
    // records alone.
    insertSorted(done_, std::move(done), &doneFirst);
    // New places are looked up only after both insertions: each one shifts those behind it, and
    // the number of open to-dos moves all the done ones.
    for (auto& [id, change] : changes) {
        if (change.task) {
            change.now = placeOf(id);
        }
    }
    return changes;
}

std::optional<ShownListTasks::Changes> ShownListTasks::moveOne(TaskRecord changed)
{
    // Without an index a scan is enough: building the index for a single to-do would mean hashing
    // the whole list.
    const std::optional<qsizetype> place = indexed_ ? placeOf(changed.id) : scannedPlaceOf(changed.id);
    // A place from openBefore_ on means the to-do was shown as done. If it wasn't shown or changes
    // sides, this declines before touching anything, so apply can still start afresh.
    if (!place || changed.completed != (*place >= openBefore_)) {
        return std::nullopt;
    }
    const bool completed = changed.completed;
    std::vector<const TaskRecord*>& side = completed ? done_ : open_;
    const qsizetype from = completed ? *place - openBefore_ : *place;
    Changes changes;
    Change& change = changes[changed.id];
    change.was = place;
    change.shownAs = *side[static_cast<std::size_t>(from)];
    change.task = changed;
    // Frees the record shown before: moving skips its place unread.
    const TaskRecord* kept = keep(std::move(changed));
    if (indexed_) {
        byID_.insert(kept->id, kept);
    }
    // The to-do stays on its side, so the number of open ones is unchanged and openBefore_ is
    // still the right offset for a done place.
    change.now = completed ? openBefore_ + moveItem(side, from, kept, &doneFirst) : moveItem(side, from, kept, openOrder());
    return changes;
}

std::optional<qsizetype> ShownListTasks::scannedPlaceOf(const QString& taskID) const
{
    const auto shows = [&](const TaskRecord* task) { return task->id == taskID; };
    const auto open = std::find_if(open_.begin(), open_.end(), shows);
    if (open != open_.end()) {
        return open - open_.begin();
    }
    const auto done = std::find_if(done_.begin(), done_.end(), shows);
    if (done != done_.end()) {
        // Counted on from the open to-dos, so that the answer means the same as placeOf's.
        return openCount() + (done - done_.begin());
    }
    return std::nullopt;
}

bool ShownListTasks::keepsItsPlace(
    const TaskRecord& was, const TaskRecord& now, const std::optional<ListPreferenceRecord>& preference)
{
    // A change of id, list or side always counts as a move. The completion time matters only for a
    // done to-do, as open ones aren't ordered by it.
    if (was.id != now.id || was.listID != now.listID || was.completed != now.completed
        || (now.completed && was.completedAt != now.completedAt)) {
        return false;
    }
    // No preference reads as an empty sort, which falls through to the comparison of positions.
    const QString sort = preference ? preference->sort : QString();
    if (sort == QStringLiteral("manual") || sort == QStringLiteral("recent")) {
        // By the ids alone.
        return true;
    }
    if (sort == QStringLiteral("alpha")) {
        return was.title == now.title;
    }
    // Equal positions are ordered by id, and the ids are known to match here, so the position
    // alone decides.
    return was.position == now.position;
}

} // namespace tf::app
