/*
 * Builds the rows of smart lists, quickly for long ones and plainly for the rest. When the reader
 * holds a whole list dressed for the current grouping and it is long enough, rowsOverWhole lays
 * bare rows that only point at the prepared contents. Otherwise, or when rowsOverWhole gives up,
 * the rows are made from the records by rowsOf. Bare rows then pass through takeDrawnFacts, which
 * puts back rows already drawn whole, and withPendingTicks, which corrects their ticks. Both work
 * from drawn_, the model's pending completions or the store change being answered, and change only
 * the new rows.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/SmartListReader.h"
#include "app/shell/SmartListWhole.h"
#include "app/tasks/list/BareRowFinder.h"
#include "app/tasks/list/TaskIDSet.h"
#include "core/store/Store.h"
#include "platform/async/ReleaseOffThread.h"

namespace tf::app {

std::vector<TaskListRow> TaskListViewController::smartListRows(SmartList list)
{
    const QDateTime now = model_->clock().now();
    const QString today = Store::localDate(now, 0);
    const Grouping grouping = model_->grouping();
    // The member is already null when the release starts, so nothing here can reach the value
    // while another thread lets go of it.
    if (shownList_) {
        releaseOffThread(std::exchange(shownList_, nullptr));
    }
    SmartListReader::Answer answer = dayListReader_->answer(list, today, grouping);
    // A head is laid only over contents in the order of the list.
    const bool dressed = answer.whole && answer.whole->dressedFor == grouping && !answer.whole->reordered;
    // The to-dos the quick path would lay: a head of 3 over a whole of 5000 taken from place 40
    // gives 3 + 5000 - 40 = 4963. An undressed answer counts 0, which keeps the branch below shut.
    const std::size_t count
        = dressed ? (answer.head ? answer.head->tasks.size() : 0) + answer.whole->contents.size() - answer.from : 0;
    if (dressed && count > wholeRowsUpTo) {
        // The fresh head is made as the whole was, here: it is short.
        const std::shared_ptr<const SmartListWhole> head = answer.head
            ? std::make_shared<const SmartListWhole>(
                  SmartListWhole::make(
                      model_->store(), SmartListWhole::Reading::here, std::move(*answer.head), list, grouping, today))
            : nullptr;
        const bool headDressed = !head || (head->dressedFor == grouping && !head->reordered);
        if (std::optional<std::vector<Row>> rows
            = headDressed ? rowsOverWhole(head, answer.whole, answer.from) : std::nullopt) {
            return finishedRows(std::move(*rows), list == SmartList::Completed ? count : 0);
        }
        // The head's tasks were moved out of the answer to dress them. They are put back here, or
        // tasksOf would build the list without them.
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

std::optional<std::vector<TaskListRow>> TaskListViewController::wholeSmartListRows(SmartList list)
{
    const QDateTime now = model_->clock().now();
    const QString today = Store::localDate(now, 0);
    const Grouping grouping = model_->grouping();
    const std::shared_ptr<const SmartListWhole> whole
        = dayListReader_->wholeShown(list, today, grouping, model_->agentsScope(), now);
    // Leaves before shownList_ is touched, so a miss costs the caller nothing it still holds.
    if (!whole) {
        return std::nullopt;
    }
    if (shownList_) {
        releaseOffThread(std::exchange(shownList_, nullptr));
    }
    if (whole->dressedFor == grouping && whole->contents.size() > wholeRowsUpTo) {
        if (std::optional<std::vector<Row>> rows = rowsOverWhole(nullptr, whole, 0)) {
            return finishedRows(std::move(*rows), 0);
        }
    }
    if (whole->firstScreenful) {
        return upToHeadRows(rowsOf({whole->rows.tasks, {}}, {}), SmartListReader::headRows);
    }
    return rowsOf({whole->rows.tasks, {}}, {});
}

// Lays the head, then the whole from the given place on, without the to-dos the head has already
// shown. Answers nullopt when a section would get a second header, and the caller then makes the
// rows from the records. The place must not lie past the whole's end, because the subtraction that
// sizes the vector is unsigned.
std::optional<std::vector<TaskListRow>> TaskListViewController::rowsOverWhole(
    const std::shared_ptr<const SmartListWhole>& head, const std::shared_ptr<const SmartListWhole>& whole, std::size_t from) const
{
    std::vector<Row> rows;
    // Sized at once: a growing vector would move every row again.
    rows.reserve((head ? head->contents.size() + head->sections.size() : 0) + whole->contents.size() - from
        + whole->sections.size());
    std::optional<QString> section;
    const SmartListWhole::Section* last = nullptr;
    QSet<QString> sections;
    // A section met again, as one of stale rows below the head can be, is
    // drawn as the whole list's sections are: by its to-dos made afresh.
    bool apart = false;
    const auto add = [&](const SmartListWhole& block, std::size_t begin, const std::vector<bool>& skipped) {
        for (std::size_t i = begin; i < block.contents.size(); ++i) {
            if (!skipped.empty() && skipped[i]) {
                continue;
            }
            // Its section's id is compared only where the section changes.
            const SmartListWhole::Section* under = block.sectionOf(i);
            // The pointers differ between head and whole even for one section, so the ids decide.
            // A head ending in A over a whole going on in A gets one header; the order A, B, A
            // would give A a second one and sets apart.
            if (under && under != last && under->id != section) {
                section = under->id;
                apart = apart || sections.contains(under->id);
                sections.insert(under->id);
                rows.push_back(Row::header(under->title, sectionOwner(under->id)));
            }
            last = under;
            rows.push_back(Row::bareTask(block.contents[i]));
        }
    };
    // Stays empty without a head, which add reads as nothing to skip.
    std::vector<bool> headsInWhole;
    if (head) {
        add(*head, 0, {});
        headsInWhole = inWholeFrom(*head, *whole, from);
    }
    add(*whole, from, headsInWhole);
    if (apart) {
        return std::nullopt;
    }
    // The ticks come after the drawn facts, because a row taken from drawn_ still carries the tick
    // state it was drawn with.
    takeDrawnFacts(rows);
    withPendingTicks(rows);
    return rows;
}

// Found through the whole's places, so that only the head's ids are hashed.
std::vector<bool> TaskListViewController::inWholeFrom(
    const SmartListWhole& head, const SmartListWhole& whole, std::size_t from)
{
    // As long as the whole, not just the part from the given place on, so that add can look a row
    // up by its own index.
    std::vector<bool> found(whole.contents.size(), false);
    for (const TaskRecord& task : head.rows.tasks) {
        // A head's to-do that sits before the given place needs no mark, since those places are
        // not laid.
        if (const std::optional<std::size_t> at = whole.placeOf(task.id); at && *at >= from) {
            found[*at] = true;
        }
    }
    return found;
}

// Replaces bare rows by the whole rows already on screen, so that their facts need not be read
// again.
void TaskListViewController::takeDrawnFacts(std::vector<Row>& rows) const
{
    if (!drawn_) {
        return;
    }
    // Outside a store change the set stays empty and no drawn row is ruled out. A change that
    // touches more than to-dos ends the method instead, since then a drawn fact may be stale
    // without its to-do having changed.
    TaskIDSet changed;
    if (answeringStoreChange_) {
        const StoreChange& change = answeredChange();
        if (!AppModel::changesToDosAlone(change)) {
            return;
        }
        changed = TaskIDSet(changedToDos(change));
    }
    // Only the rows drawn whole are looked for, a few screenfuls at most: a
    // long list's other rows are never hashed or compared.
    std::vector<std::pair<std::size_t, std::size_t>> byContent;
    // Matches are gathered first and written afterwards, because the loop still asks which of the
    // new rows are bare.
    std::vector<std::size_t> byPlace;
    BareRowFinder finder(rows);
    for (std::size_t k = 0; k < drawn_->size(); ++k) {
        const Row& drawn = (*drawn_)[k];
        const TaskRowContent* content = drawn.bare() ? nullptr : drawn.content();
        if (!content || changed.contains(content->task.id)) {
            continue;
        }
        if (const TaskRowContent* from = drawn.madeFrom()) {
            if (const std::optional<std::size_t> at = finder.rowOf(from, k)) {
                byContent.emplace_back(k, *at);
                continue;
            }
        }
        // Else a whole row drawn in the same place, as the first
        // screenful's are, made before its whole arrived.
        if (k < rows.size() && rows[k].bare() && takesFactsOf(drawn, *rows[k].content())) {
            byPlace.push_back(k);
        }
    }
    // A match by content wins over one by place: if old row 2 was found at 5, old row 5 may not
    // overwrite it there.
    std::vector<bool> taken(rows.size(), false);
    for (const auto& [k, at] : byContent) {
        rows[at] = (*drawn_)[k];
        taken[at] = true;
    }
    for (const std::size_t k : byPlace) {
        if (!taken[k]) {
            rows[k] = (*drawn_)[k];
        }
    }
}

// A drawn row may stand in only where all four of these agree. One that is itself bare has no
// facts to give and never matches.
bool TaskListViewController::takesFactsOf(const Row& drawn, const TaskRowContent& bare)
{
    const TaskRowContent* made = drawn.bare() ? nullptr : drawn.content();
    return made && made->task == bare.task && made->section == bare.section && made->today == bare.today
        && made->listDay == bare.listDay;
}

void TaskListViewController::withPendingTicks(std::vector<Row>& rows) const
{
    const PendingCompletions& pending = model_->pendingCompletions();
    // Read once, so that all rows are judged at the same moment.
    const QDateTime now = model_->clock().now();
    for (Row& row : rows) {
        // A bare row points at a content made with no tick pending.
        if (row.bare() && pending.entries.empty()) {
            continue;
        }
        const TaskRowContent* content = row.content();
        // Two kinds of row go on from here: one whose tick is pending, and one still drawn as
        // completing though its entry is gone. The second is how a tick taken back disappears from
        // a reused row.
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
