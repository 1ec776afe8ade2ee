/*
 * Answers a question about many to-dos with one statement: the ids are bound as a single value,
 * and column 0 of a row tells which place among them it belongs to. The result is sized to the ids
 * first, so a place that gets no row keeps its empty value.
 */
#include "core/store/NarrowReads.h"

#include "core/store/StoreStatements.h"

namespace tf {

std::vector<QStringList> NarrowReads::commentListsOfTasks(const IDArray& taskIDs, sql::Handle& h)
{
    std::vector<QStringList> lists(static_cast<std::size_t>(taskIDs.size()));
    if (taskIDs.isEmpty())
        return lists;
    // at() throws on a place outside the ids instead of writing past the end.
    h.eachInPlace(StoreStatements::commentListsOfTasks(), {taskIDs.value()}, [&](const sql::LiveRow& row) {
        lists.at(static_cast<std::size_t>(row.integer(0))).append(row.text(1));
    });
    return lists;
}

std::vector<std::optional<TaskTarget>> NarrowReads::targetsOfTasks(const IDArray& taskIDs, sql::Handle& h)
{
    std::vector<std::optional<TaskTarget>> targets(static_cast<std::size_t>(taskIDs.size()));
    if (taskIDs.isEmpty())
        return targets;
    h.eachInPlace(StoreStatements::targetsOfTasks(), {taskIDs.value()}, [&](const sql::LiveRow& row) {
        // Absent or unknown kind words read as a to-do, as in the record.
        const std::optional<QString> word = row.optionalText(2);
        const TaskRecord::Kind kind = word ? TaskRecord::kindFromRawValue(*word).value_or(TaskRecord::Kind::todo)
                                           : TaskRecord::Kind::todo;
        // The list is column 4, after the kind word and the completed flag.
        targets.at(static_cast<std::size_t>(row.integer(0))) = TaskTarget{row.text(1), row.text(4), row.boolean(3), kind};
    });
    return targets;
}

} // namespace tf
