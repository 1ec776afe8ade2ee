/*
 * Keeps the open and done to-dos of one list in display order and patches them when some to-dos
 * change, so the whole list need not be read again. The constructor takes the records as already
 * sorted and turns the preference into a sort name and a map of manual places. apply drops the
 * named records, rereads them from the store and puts back those still in the list, placing the
 * open ones by before. keepsItsPlace tells from two states of a to-do whether its row may stay
 * where it is.
 */
#include "app/tasks/ShownListTasks.h"

#include "app/tasks/TaskIDSet.h"
#include "core/model/rules/RecordOrder.h"
#include "core/store/Store.h"

#include <algorithm>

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
        // Surrogates are units below 0xE000 that stand for code points above 0xFFFF, so against a
        // unit from 0xE000 up the plain comparison is backwards. With x = 0xFF5E and y = 0xD83D
        // the units say y first, yet x is the smaller code point, and isSurrogate(y) puts a first.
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

} // namespace

ShownListTasks::ShownListTasks(
    QString listID, SelectionContents::Shown shown, std::optional<ListPreferenceRecord> preference)
    : listID_(std::move(listID)), shown_(std::move(shown)), preference_(std::move(preference))
{
    if (preference_) {
        sort_ = preference_->sort;
        for (qsizetype i = 0; i < preference_->manualOrder.size(); ++i) {
            // An id listed twice keeps its first place: for x, y, x the second x looks up 0 and
            // writes 0 again.
            manual_.insert(preference_->manualOrder[i], manual_.value(preference_->manualOrder[i], i));
        }
    }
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
        // A to-do with a manual place goes before one without; two without fall back to the recent
        // order.
        if (placeA != manual_.constEnd() || placeB != manual_.constEnd()) {
            return placeA != manual_.constEnd();
        }
        return RecordOrder::recent(a, b);
    }
    return inStoreOrder(a, b);
}

ShownListTasks::Changes ShownListTasks::apply(const QSet<QString>& taskIDs, const Store& store)
{
    Changes changes;
    const TaskIDSet named(taskIDs);
    const auto leaving = [&](const TaskRecord& task) {
        if (!named.contains(task.id)) {
            return false;
        }
        // The entry stays even if the to-do is not put back, so a deleted or moved one ends up
        // with wasShown and no task.
        changes[task.id].wasShown = true;
        return true;
    };
    std::erase_if(shown_.open, leaving);
    bool doneChanged = std::erase_if(shown_.done, leaving) > 0;
    for (const QString& id : taskIDs) {
        std::optional<TaskRecord> task = store.fetch<TaskRecord>(id);
        if (!task || task->listID != listID_) {
            continue;
        }
        if (task->completed) {
            shown_.done.push_back(*task);
            doneChanged = true;
        } else {
            // The binary search needs shown_.open sorted by this same order; a to-do equal to
            // others goes after them.
            const auto at = std::upper_bound(shown_.open.begin(), shown_.open.end(), *task,
                [this](const TaskRecord& a, const TaskRecord& b) { return before(a, b); });
            shown_.open.insert(at, *task);
        }
        changes[id].task = std::move(task);
    }
    if (doneChanged) {
        // The newest completion first, then the greatest id: an order of
        // the records alone.
        shown_.done = Store::newestCompletedFirst(std::move(shown_.done));
    }
    return changes;
}

bool ShownListTasks::keepsItsPlace(
    const TaskRecord& was, const TaskRecord& now, const std::optional<ListPreferenceRecord>& preference)
{
    // The completion time counts just for done to-dos, which are ordered by it.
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
