/*
 * Reads the store for presentation: the first day of the week, which the calendar is built on, and
 * to-dos as Markdown. A failed settings read ends in a default, while a failed subtask read
 * reaches the caller.
 */
#include "core/present/StorePresent.h"

#include "core/present/TaskMarkdown.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

namespace tf::present {

int firstWeekday(Store& store)
{
    QString word;
    try {
        word = store.setting(QStringLiteral("start_week"));
    } catch (const TfError&) {
        word = QStringLiteral("monday");
    }
    if (word == QLatin1String("sunday"))
        return 1;
    if (word == QLatin1String("saturday"))
        return 7;
    return 2;
}

Calendar calendar(Store& store)
{
    return Calendar{QTimeZone::systemTimeZone(), QLocale(), firstWeekday(store)};
}

QString markdown(Store& store, const std::vector<TaskRecord>& tasks)
{
    std::vector<TaskMarkdown::Item> items;
    items.reserve(tasks.size());
    for (const TaskRecord& task : tasks) {
        TaskMarkdown::Item item{task.title, task.completed, {}};
        // Subtasks keep the order the store gives them and go one level deep, their own children
        // left empty.
        for (const SubtaskRecord& subtask : store.subtasks(task.id))
            item.subtasks.push_back(TaskMarkdown::Item{subtask.title, subtask.completed, {}});
        items.push_back(std::move(item));
    }
    return TaskMarkdown::text(items);
}

} // namespace tf::present
