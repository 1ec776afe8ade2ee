#include "app/shell/PlainListWhole.h"

#include "core/model/rules/RecordOrder.h"
#include "core/store/Store.h"

#include <QDateTime>
#include <QHash>

#include <vector>

namespace tf::app {

namespace {

std::shared_ptr<const std::vector<TaskRowContent>> bareContents(const SelectionContents::Shown& shown, const QString& today)
{
    std::vector<TaskRowContent> contents;
    contents.reserve(shown.open.size() + shown.done.size());
    for (const std::vector<TaskRecord>* tasks : {&shown.open, &shown.done}) {
        for (const TaskRecord& task : *tasks) {
            contents.emplace_back(task, TaskRowState(task, PendingCompletions(), QDateTime()), std::nullopt, 0, 0, 0, 0,
                today, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt);
        }
    }
    return std::make_shared<const std::vector<TaskRowContent>>(std::move(contents));
}

} // namespace

PlainListWhole PlainListWhole::read(sql::Handle& h, const QString& listID, const ItemFilter& filter, const QString& today)
{
    std::optional<ListPreferenceRecord> preference = Store::preference(listID, h);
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
    PlainListWhole whole{{}, ItemTally(tasks, typeOf), nullptr, today, std::move(preference)};
    if (filter == ItemFilter::all() || !Store::fetch<ListRecord>(listID, h)) {
        whole.shown = SelectionContents::parted(std::move(tasks));
        whole.contents = bareContents(whole.shown, today);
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
    whole.contents = bareContents(whole.shown, today);
    return whole;
}

} // namespace tf::app
