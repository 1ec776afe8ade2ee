/*
 * Gathers what the widgets show from the store: the user's lists, their names, and the dated tasks
 * up to a week past the clock's day, which are filtered, sorted and tallied per day before the
 * item limit cuts them. The map of names doubles as the filter for tasks whose list the store did
 * not return, so it has to be filled before the tasks are narrowed. The list excerpts come from
 * queries of their own and depend neither on the limit nor on the sorted tasks.
 */
#include "core/handoff/WidgetSnapshot.h"

#include "core/model/rules/ListTitle.h"
#include "core/store/Store.h"
#include "core/themes/StoreAppearance.h"
#include "platform/clock/Clock.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>

namespace tf {
namespace {

const QString kInbox = QStringLiteral("Inbox");

// Pages, links and files are left out; a kind word we do not know still
// reads as a to-do here.
bool readsAsTodo(const TaskRecord& task)
{
    const auto kind = task.kindValue ? TaskRecord::kindFromRawValue(*task.kindValue) : std::nullopt;
    return !kind || *kind == TaskRecord::Kind::todo;
}

bool displayOrder(const TaskRecord& a, const TaskRecord& b)
{
    // Day keys sort as text, so 2026-05-04 comes before 2026-05-05. The id at the end settles
    // ties: std::sort is not stable, and equal tasks could otherwise swap places between builds.
    if (a.dueDate != b.dueDate)
        return a.dueDate < b.dueDate;
    if (a.starred != b.starred)
        return a.starred;
    if (a.position != b.position)
        return a.position < b.position;
    return a.id < b.id;
}

WidgetSnapshot::Item itemOf(const TaskRecord& task, const QString& listName, const QString& today)
{
    return {task.id, task.title, listName, task.dueDate && *task.dueDate < today, task.starred, task.dueDate};
}

std::vector<ListRecord> inboxFirst(std::vector<ListRecord> lists)
{
    // Stable, so the other lists keep the store's order behind the inbox. Moving the inbox before
    // the cut keeps it even when it stands past the hundredth place.
    std::stable_partition(lists.begin(), lists.end(), [](const ListRecord& l) { return l.isInbox; });
    if (lists.size() > static_cast<std::size_t>(WidgetSnapshot::listLimit))
        lists.resize(WidgetSnapshot::listLimit);
    return lists;
}

std::vector<WidgetSnapshot::ListItems> excerpts(const Store& store, const std::vector<ListRecord>& lists,
    const QString& today)
{
    std::vector<WidgetSnapshot::ListItems> out;
    for (const auto& list : inboxFirst(lists)) {
        // The store chooses the to-dos here, without readsAsTodo, so a task of an unknown kind can
        // be among the dated items and still be missing from its list's excerpt.
        const auto open = store.openTodos(list.id, WidgetSnapshot::listItemLimit);
        const QString shown = list.isInbox ? kInbox : list.title;
        WidgetSnapshot::ListItems excerpt{list.id, kInbox, std::nullopt, {}, open.count};
        if (!list.isInbox) {
            const auto parts = ListTitle::split(list.title);
            excerpt.title = parts.name;
            excerpt.emoji = parts.emoji;
        }
        for (const auto& task : open.first)
            excerpt.items.push_back(itemOf(task, shown, today));
        out.push_back(std::move(excerpt));
    }
    return out;
}

} // namespace

WidgetSnapshot WidgetSnapshot::make(const Store& store, const QString& today, std::int64_t limit, const Clock& clock)
{
    if (limit < 0)
        throw std::invalid_argument("a widget snapshot's item limit must not be negative");
    const std::vector<ListRecord> lists = store.lists();
    QHash<QString, QString> names;
    for (const auto& list : lists)
        names.insert(list.id, list.isInbox ? kInbox : list.title);

    // The week ahead runs from the clock's day, whatever day `today` names.
    const QString horizon = Store::localDate(clock.now(), 7);
    std::vector<TaskRecord> dueTasks = store.openTasksDueBy(horizon);
    std::erase_if(dueTasks, [&](const TaskRecord& t) { return !readsAsTodo(t) || !names.contains(t.listID); });
    std::sort(dueTasks.begin(), dueTasks.end(), displayOrder);

    std::map<QString, std::int64_t> due;
    // With `today` 2026-05-04, tasks due on the 2nd and the 4th both count under the 4th, and one
    // due on the 5th under its own day. The dereference relies on the query returning only tasks
    // with a due day.
    for (const auto& task : dueTasks)
        ++due[std::max(*task.dueDate, today)];

    WidgetSnapshot out;
    out.date = today;
    out.lists = excerpts(store, lists, today);
    const Appearance look = themes::appearance(store);
    // The check for a negative limit must come first: cast to size_t, -1 would become a huge
    // number and lift the limit.
    const auto shown = std::min<std::size_t>(dueTasks.size(), static_cast<std::size_t>(limit));
    for (std::size_t i = 0; i < shown; ++i)
        out.items.push_back(itemOf(dueTasks[i], names.value(dueTasks[i].listID), today));
    // A day with nothing due has no entry, and at() would throw for it.
    out.count = due.contains(today) ? due.at(today) : 0;
    out.theme = look.theme.name;
    out.appearance = rawValue(look.mode);
    out.font = look.fontChoice;
    out.due = std::move(due);
    return out;
}

} // namespace tf
