#include "app/shell/PlainListWhole.h"

#include "core/model/rules/RecordOrder.h"
#include "core/store/Store.h"

#include <QHash>

#include <vector>

namespace tf::app {

PlainListWhole PlainListWhole::read(sql::Handle& h, const QString& listID,
    const std::optional<ListPreferenceRecord>& preference, const ItemFilter& filter)
{
    std::vector<TaskRecord> tasks = RecordOrder::sortedTasks(Store::tasks(listID, h), preference);
    // File items are few: their types are read once, for the counts and
    // the filter both.
    QHash<QString, std::optional<QString>> fileTypes;
    for (const TaskRecord& task : tasks) {
        if (task.kind() == TaskRecord::Kind::file) {
            fileTypes.insert(task.id, ItemFilter::fileType(task, h));
        }
    }
    const auto typeOf = [&](const TaskRecord& task) { return fileTypes.value(task.id); };
    PlainListWhole whole{{}, ItemTally(tasks, typeOf)};
    if (filter == ItemFilter::all() || !Store::fetch<ListRecord>(listID, h)) {
        whole.shown = SelectionContents::parted(std::move(tasks));
        return whole;
    }
    std::vector<ItemFilter::Item> items;
    items.reserve(tasks.size());
    for (const TaskRecord& task : tasks) {
        items.emplace_back(task.kind(), task.title, typeOf(task), task.completed);
    }
    const ItemFilter applied = ItemFilter::applied(filter, items);
    std::vector<TaskRecord> kept;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (applied.matches(items[i])) {
            kept.push_back(std::move(tasks[i]));
        }
    }
    whole.shown = SelectionContents::parted(std::move(kept));
    return whole;
}

} // namespace tf::app
