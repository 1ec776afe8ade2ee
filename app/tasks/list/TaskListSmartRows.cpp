#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/SmartListReader.h"
#include "app/shell/SmartListWhole.h"
#include "core/store/Store.h"
#include "platform/async/ReleaseOffThread.h"

namespace tf::app {

std::vector<TaskListRow> TaskListViewController::smartListRows(SmartList list)
{
    const QDateTime now = model_->clock().now();
    const QString today = Store::localDate(now, 0);
    const Grouping grouping = model_->grouping();
    if (shownList_) {
        releaseOffThread(*std::exchange(shownList_, std::nullopt));
    }
    SmartListReader::Answer answer = dayListReader_->answer(list, today, grouping);
    const bool dressed = answer.whole && answer.whole->dressedFor == grouping;
    const std::size_t count
        = dressed ? (answer.head ? answer.head->tasks.size() : 0) + answer.whole->contents.size() - answer.from : 0;
    if (dressed && count > wholeRowsUpTo) {
        // The fresh head is made as the whole was, here: it is short.
        const std::shared_ptr<const SmartListWhole> head = answer.head
            ? std::make_shared<const SmartListWhole>(
                  SmartListWhole::make(
                      model_->store(), SmartListWhole::Reading::here, std::move(*answer.head), list, grouping, today))
            : nullptr;
        if (std::optional<std::vector<Row>> rows
            = !head || head->dressedFor == grouping ? rowsOverWhole(head, answer.whole, answer.from) : std::nullopt) {
            return finishedRows(std::move(*rows), list == SmartList::Completed ? count : 0);
        }
        if (head) {
            answer.head = head->rows;
        }
    }
    std::vector<TaskRecord> tasks = SmartListReader::tasksOf(std::move(answer));
    if (list == SmartList::Completed) {
        return rowsOf({{}, std::move(tasks)}, {});
    }
    return rowsOf({std::move(tasks), {}}, {});
}

std::optional<std::vector<TaskListRow>> TaskListViewController::rowsOverWhole(
    const std::shared_ptr<const SmartListWhole>& head, const std::shared_ptr<const SmartListWhole>& whole, std::size_t from) const
{
    QSet<QString> headIDs;
    std::vector<Row> rows;
    rows.reserve(whole->contents.size() - from + whole->sections.size());
    std::optional<QString> section;
    QSet<QString> sections;
    // A section met again, as one of stale rows below the head can be, is
    // drawn as the whole list's sections are: by its to-dos made afresh.
    bool apart = false;
    const auto add = [&](const std::shared_ptr<const SmartListWhole>& block, std::size_t begin, const QSet<QString>& skipped) {
        for (std::size_t i = begin; i < block->contents.size(); ++i) {
            const TaskRowContent& content = *block->contents[i];
            if (skipped.contains(content.task.id)) {
                continue;
            }
            const SmartListWhole::Section* under = block->sectionOf(i);
            if (under && content.section != section) {
                section = content.section;
                apart = apart || sections.contains(under->id);
                sections.insert(under->id);
                rows.push_back(Row::header(under->title));
            }
            rows.push_back(Row::bareTask(block->contents[i]));
        }
    };
    if (head) {
        for (const TaskRecord& task : head->rows.tasks) {
            headIDs.insert(task.id);
        }
        add(head, 0, {});
    }
    add(whole, from, headIDs);
    if (apart) {
        return std::nullopt;
    }
    takeDrawnFacts(rows);
    withPendingTicks(rows);
    return rows;
}

void TaskListViewController::takeDrawnFacts(std::vector<Row>& rows) const
{
    if (!drawn_) {
        return;
    }
    QSet<QString> changed;
    if (answeringStoreChange_) {
        const StoreChange& change = answeredChange();
        if (!AppModel::changesToDosAlone(change)) {
            return;
        }
        changed = changedToDos(change);
    }
    QHash<const TaskRowContent*, const Row*> read;
    for (const Row& row : *drawn_) {
        if (const TaskRowContent* from = row.madeFrom()) {
            read.insert(from, &row);
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TaskRowContent* content = rows[i].bare() ? rows[i].content() : nullptr;
        if (!content || changed.contains(content->task.id)) {
            continue;
        }
        if (const auto found = read.constFind(content); found != read.cend()) {
            rows[i] = **found;
        } else if (i < drawn_->size() && takesFactsOf((*drawn_)[i], *content)) {
            // A whole row drawn in the same place, as the first screenful's
            // are, made before its whole arrived.
            rows[i] = (*drawn_)[i];
        }
    }
}

bool TaskListViewController::takesFactsOf(const Row& drawn, const TaskRowContent& bare)
{
    const TaskRowContent* made = drawn.bare() ? nullptr : drawn.content();
    return made && made->task == bare.task && made->section == bare.section && made->today == bare.today
        && made->listDay == bare.listDay;
}

void TaskListViewController::withPendingTicks(std::vector<Row>& rows) const
{
    const PendingCompletions& pending = model_->pendingCompletions();
    const QDateTime now = model_->clock().now();
    for (Row& row : rows) {
        const TaskRowContent* content = row.content();
        if (!content || (!content->state.completing && !pending.entries.count(content->task.id))) {
            continue;
        }
        const TaskRowState state(content->task, pending, now);
        if (!(state == content->state)) {
            row = row.withState(state);
        }
    }
}

} // namespace tf::app
