/*
 * Sorts a smart list's to-dos by reducing each to a group, a text key and an id, then comparing
 * those in turn. The constructor picks one of three kinds of order from the smart list, and that
 * kind decides both how keys are composed and which comparison is used. Keys are therefore
 * comparable only within equal orders.
 */
#include "core/store/SmartListOrder.h"

#include "core/store/SortedRun.h"

#include <utility>

namespace tf {

namespace {

bool ascending(const SmartListOrder::Key& a, const SmartListOrder::Key& b)
{
    if (a.group != b.group)
        return a.group < b.group;
    if (const int keys = a.key.compare(b.key))
        return keys < 0;
    // The id settles ties, so to-dos with different ids never compare as equal and the result does
    // not depend on the input order.
    return a.id.compare(b.id) < 0;
}

// No completion time first, then the later time, then the larger id.
bool newestCompletion(const SmartListOrder::Key& a, const SmartListOrder::Key& b)
{
    if (a.group != b.group)
        return a.group < b.group;
    if (const int times = a.key.compare(b.key))
        return times > 0;
    return a.id.compare(b.id) > 0;
}

} // namespace

// Each initializer reads members set before it, so the declaration order in the class must stay
// kind_, offsets_, overdueFirst_, today_. What a kind does not use stays empty, so two orders that
// ignore the day compare equal even when built with different days.
SmartListOrder::SmartListOrder(SmartList list, const std::vector<ListRecord>& lists, bool overdueFirst, QString today)
    : kind_(list == SmartList::Today || list == SmartList::Tomorrow ? Kind::day
            : list == SmartList::Completed                          ? Kind::completion
                                                                    : Kind::lists),
      offsets_(kind_ == Kind::lists ? RecordOrder::listOffsets(lists) : RecordOrder::ListOffsets()),
      overdueFirst_(kind_ == Kind::day && overdueFirst),
      today_(overdueFirst_ ? std::move(today) : QString())
{
}

SmartListOrder::Key SmartListOrder::keyOf(const TaskRecord& t) const
{
    switch (kind_) {
    // With overdueFirst_, a to-do due before today_ gets group 0 and one due on today_ gets 1;
    // without it all get 0 and position alone decides, then id.
    case Kind::day:
        // Day keys compare as text; a to-do of the list has a due day.
        return {overdueFirst_ && t.dueDate.value_or(QString()) >= today_ ? 1 : 0, PlainKey(t.position), PlainKey(t.id)};
    case Kind::completion:
        return {t.completedAt ? 1 : 0, PlainKey(t.completedAt.value_or(QString())), PlainKey(t.id)};
    case Kind::lists:
        break;
    }
    // A list not in the sidebar counts as its first.
    return {offsets_.value(t.listID, 0), PlainKey(t.position), PlainKey(t.id)};
}

bool SmartListOrder::less(const Key& a, const Key& b) const
{
    return kind_ == Kind::completion ? newestCompletion(a, b) : ascending(a, b);
}

// Composes both keys on every call, which suits a single comparison; sort() avoids that cost for
// many.
bool SmartListOrder::before(const TaskRecord& a, const TaskRecord& b) const
{
    return less(keyOf(a), keyOf(b));
}

void SmartListOrder::sort(std::vector<TaskRecord>& tasks) const
{
    sortByKeys(
        tasks, [this](const TaskRecord& t) { return keyOf(t); }, [this](const Key& a, const Key& b) { return less(a, b); });
}

} // namespace tf
