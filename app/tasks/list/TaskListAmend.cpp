#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/PlaceEdits.h"
#include "app/shell/PlainListReader.h"
#include "app/tasks/list/TaskIDSet.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/model/records/EntityType.h"
#include "core/present/GroupingStore.h"
#include "core/store/Store.h"
#include "platform/async/ReleaseOffThread.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tf::app {

namespace {

// Finding a row by its place searches the list; looking at a row costs
// about this many times less.
constexpr std::size_t ticksFoundByPlace = 8;

// Rows of a plain list: its open to-dos, then the toggle when some are
// done, then the done ones when they are listed.
qsizetype plainRowCount(qsizetype open, qsizetype done, bool listed)
{
    return open + (done > 0 ? 1 + (listed ? done : 0) : 0);
}

// The row of the to-do at a place among the open, then the done to-dos;
// none for a done one that is not listed.
std::optional<qsizetype> plainRowOf(qsizetype place, qsizetype open, bool listed)
{
    if (place < open) {
        return place;
    }
    if (!listed) {
        return std::nullopt;
    }
    return open + 1 + (place - open);
}

// Whether the selected rows of a plain list, where each to-do has one row,
// are those of the wanted to-dos: no set of a thousand selected ids is made
// for the comparison.
bool selectsJust(const std::vector<int>& selectedRows, const std::vector<TaskListRow>& rows, const QSet<QString>& wanted)
{
    qsizetype met = 0;
    for (const int row : selectedRows) {
        const TaskRowContent* content
            = row >= 0 && static_cast<std::size_t>(row) < rows.size() ? rows[static_cast<std::size_t>(row)].content() : nullptr;
        if (!content) {
            continue;
        }
        if (!wanted.contains(content->task.id)) {
            return false;
        }
        ++met;
    }
    return met == wanted.size();
}

} // namespace

std::optional<ShownListTasks::Changes> TaskListViewController::amendShownList()
{
    // A change of to-dos alone leaves every other fact a row shows as it
    // was: only the changed to-dos are read again, and the other rows keep
    // what they were drawn with.
    const auto& selection = model_->selection();
    const StoreChange& change = answeredChange();
    if (!drawn_ || !shownList_ || !selection || selection->kind() != Selection::Case::list
        || selection->text() != shownList_->listID() || !changesShownToDos(change)
        || filterInForce(shownList_->listID()) != shownFilter_) {
        return std::nullopt;
    }
    try {
        // Under a filter, a changed to-do it no longer keeps leaves the rows
        // as one gone from the list would.
        std::vector<TaskRecord> kept = changedToDoRecords(change);
        if (!(shownFilter_ == ItemFilter::all())) {
            const Store& store = model_->store();
            std::erase_if(kept, [&](const TaskRecord& t) { return !shownFilter_.matches(ItemFilter::Item(t, store)); });
        }
        return shownList_->apply(changedToDos(change), std::move(kept));
    } catch (const std::exception& error) {
        qWarning("the changed to-dos are read with their whole list: %s", error.what());
        shownList_.reset();
        return std::nullopt;
    }
}

std::optional<ItemFilter> TaskListViewController::filterInForce(const QString& listID) const
{
    if (model_->itemFilter() == ItemFilter::all()) {
        return ItemFilter::all();
    }
    if (talliedList_ != listID || !filterTally_) {
        return std::nullopt;
    }
    return ItemFilter::bar(*filterTally_, model_->itemFilter()).selected;
}

bool TaskListViewController::changesShownToDos(const StoreChange& change) const
{
    if (AppModel::changesToDosAlone(change)) {
        return true;
    }
    // The server's answers to a push of to-dos name the records above them
    // too, whose revisions it moved. A list's rows draw nothing of those,
    // but a membership may have become an invitation, or stopped being one:
    // an invitation replaces the rows.
    if (change.ids.empty()) {
        return false;
    }
    for (const auto& [type, ids] : change.ids) {
        if (type != EntityType::Case::task && type != EntityType::Case::root && type != EntityType::Case::list
            && type != EntityType::Case::listMembership) {
            return false;
        }
    }
    const bool invitationDrawn = drawn_ && !drawn_->empty() && drawn_->front().pendingInvitation();
    return !invitationDrawn && !pendingInvitation();
}

QSet<QString> TaskListViewController::changedToDos(const StoreChange& change)
{
    const auto found = change.ids.find(EntityType::Case::task);
    return found == change.ids.end() ? QSet<QString>() : found->second;
}

std::vector<TaskRecord> TaskListViewController::changedToDoRecords(const StoreChange& change) const
{
    if (reloading_ && changedRead_) {
        return *changedRead_;
    }
    const QList<QString> ids = changedToDos(change).values();
    std::vector<TaskRecord> read = model_->store().read([&](sql::Handle& h) { return Store::recordsByID<TaskRecord>(ids, h); });
    if (reloading_) {
        changedRead_ = read;
    }
    return read;
}

bool TaskListViewController::drawnInShownOrder() const
{
    if (!drawn_ || !shownList_ || heldStarStart_ || model_->grouping() != Grouping::ungrouped) {
        return false;
    }
    return static_cast<qsizetype>(drawn_->size())
        == plainRowCount(shownList_->openCount(), shownList_->doneCount(), showCompleted());
}

std::optional<std::size_t> TaskListViewController::drawnRowOf(const QString& taskID, std::optional<qsizetype> place) const
{
    const std::vector<Row>& drawn = *drawn_;
    const auto shows = [&](std::size_t row) {
        const TaskRowContent* content = row < drawn.size() ? drawn[row].content() : nullptr;
        return content && content->task.id == taskID;
    };
    if (place && drawnInShownOrder()) {
        const std::optional<qsizetype> row
            = plainRowOf(*place, shownList_->openCount(), showCompleted());
        if (!row) {
            return std::nullopt;
        }
        if (shows(static_cast<std::size_t>(*row))) {
            return static_cast<std::size_t>(*row);
        }
    }
    // Rows in another order: each is looked at.
    for (std::size_t row = 0; row < drawn.size(); ++row) {
        if (shows(row)) {
            return row;
        }
    }
    return std::nullopt;
}

bool TaskListViewController::redrawInPlace(const ShownListTasks::Changes& changes)
{
    const Store& store = model_->store();
    const QDateTime now = model_->clock().now();
    if (model_->grouping() != Grouping::ungrouped || drawnDay_ != Store::localDate(now, 0)) {
        return false;
    }
    std::vector<std::pair<std::size_t, TaskRowContent>> redrawn;
    for (const auto& [id, changed] : changes) {
        if (!changed.was || !changed.task || changed.was != changed.now) {
            return false;
        }
        const std::optional<std::size_t> at = drawnRowOf(id, changed.was);
        if (!at || !ShownListTasks::keepsItsPlace((*drawn_)[*at].content()->task, *changed.task, shownList_->preference())) {
            return false;
        }
        redrawn.emplace_back(*at, TaskRowContent::make(*changed.task, store, model_->pendingCompletions(), false, std::nullopt, now));
    }
    redrawRowsInPlace(std::move(redrawn));
    return true;
}

void TaskListViewController::redrawRowsInPlace(std::vector<std::pair<std::size_t, TaskRowContent>> redrawn)
{
    std::vector<int> rows;
    for (auto& [at, content] : redrawn) {
        noteCompleting(content);
        Row row = Row::task(std::move(content));
        if (!((*drawn_)[at] == row)) {
            (*drawn_)[at] = std::move(row);
            rows.push_back(static_cast<int>(at));
        }
    }
    if (repaintNeeded()) {
        applyingSelection_ = true;
        table_->reloadData();
        selectRowsQuietly(rowIndexes(model_->selectedTaskIDs()));
        applyingSelection_ = false;
    } else if (!rows.empty()) {
        table_->reloadRows(rows);
    }
}

bool TaskListViewController::groupedApart() const
{
    if (!shownList_ || model_->grouping() == Grouping::ungrouped) {
        return false;
    }
    return shownList_->openCount() + shownList_->doneCount() > PlainListReader::longFrom;
}

bool TaskListViewController::redrawInSections(const ShownListTasks::Changes& changes)
{
    const QDateTime now = model_->clock().now();
    const QString today = Store::localDate(now, 0);
    std::optional<QDateTime> turnsAt;
    if (!groupedApart() || heldStarStart_ || drawnDay_ != today || !sectionsTake(changes, turnsAt)) {
        return false;
    }
    const Store& store = model_->store();
    const PendingCompletions& pending = model_->pendingCompletions();
    std::vector<std::pair<std::size_t, TaskRowContent>> redrawn;
    for (const auto& [id, changed] : changes) {
        if (!changed.was || !changed.task || changed.was != changed.now) {
            return false;
        }
        const std::vector<std::size_t> rows = drawnRowsNearScreen(id);
        if (rows.empty()) {
            return false;
        }
        const TaskRecord& before = (*drawn_)[rows.front()].content()->task;
        const std::optional<SectionNames> was = sectionsOfOne(before, today, now);
        const std::optional<SectionNames> is = sectionsOfOne(*changed.task, today, now);
        // A to-do has a row in each of its sections: all of them are near.
        if (!was || !is || *was != *is || is->size() != rows.size()) {
            return false;
        }
        const TaskRowContent content = TaskRowContent::make(*changed.task, store, pending, false, std::nullopt, now);
        for (const std::size_t row : rows) {
            TaskRowContent inRow = content;
            inRow.section = (*drawn_)[row].content()->section;
            redrawn.emplace_back(row, std::move(inRow));
        }
    }
    redrawRowsInPlace(std::move(redrawn));
    noteStatusesTurnAt(turnsAt);
    return true;
}

std::vector<std::size_t> TaskListViewController::drawnRowsNearScreen(const QString& taskID) const
{
    const std::vector<Row>& drawn = *drawn_;
    const auto [first, end] = table_->visibleRows();
    const auto near = static_cast<int>(factsSpan);
    const auto from = static_cast<std::size_t>(std::max(0, first - near));
    const std::size_t to = std::min(drawn.size(), static_cast<std::size_t>(std::max(0, end + near)));
    std::vector<std::size_t> rows;
    for (std::size_t row = from; row < to; ++row) {
        if (const TaskRowContent* content = drawn[row].content(); content && content->task.id == taskID) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::optional<TaskListViewController::SectionNames> TaskListViewController::sectionsOfOne(
    const TaskRecord& task, const QString& today, const QDateTime& now) const
{
    std::optional<QHash<QString, SectionNames>> each = sectionsOfEach({task}, today, now);
    return each ? std::optional(each->value(task.id)) : std::nullopt;
}

std::optional<QHash<QString, TaskListViewController::SectionNames>> TaskListViewController::sectionsOfEach(
    const std::vector<TaskRecord>& tasks, const QString& today, const QDateTime& now) const
{
    try {
        const std::optional<std::vector<present::TaskSection>> sections
            = present::sections(model_->store(), tasks, model_->grouping(), today, now);
        if (!sections) {
            return std::nullopt;
        }
        QHash<QString, SectionNames> out;
        for (const present::TaskSection& section : *sections) {
            for (const TaskRecord& task : section.tasks) {
                out[task.id].emplace_back(section.id, section.title);
            }
        }
        return out;
    } catch (const std::exception& error) {
        qWarning("a changed to-do's sections could not be read: %s", error.what());
        return std::nullopt;
    }
}

bool TaskListViewController::tableSelectsJust(const QStringList& taskIDs) const
{
    return model_->grouping() == Grouping::ungrouped
        && selectsJust(table_->selectedRows(), rowsAsMade(), QSet<QString>(taskIDs.begin(), taskIDs.end()));
}

bool TaskListViewController::tableSelectsOnly(const QSet<QString>& wanted) const
{
    return selectsJust(table_->selectedRows(), rowsAsMade(), wanted);
}

bool TaskListViewController::holdStarInLongList(const ShownListTasks::Changes& changes)
{
    const std::optional<QString> star = model_->singleStarID();
    if (!star || changes.size() != 1 || changes.begin()->first != *star || heldStarStart_ || !mayHoldStar()) {
        return false;
    }
    const ShownListTasks::Change& change = changes.begin()->second;
    const qsizetype open = shownList_->openBefore();
    const qsizetype done = shownList_->doneBefore();
    const bool listed = showCompleted();
    const QDateTime now = model_->clock().now();
    const qsizetype rows = plainRowCount(open, done, listed);
    if (model_->grouping() != Grouping::ungrouped || drawnDay_ != Store::localDate(now, 0) || !change.task
        || !change.task->starred || !change.was || !change.now || open != shownList_->openCount()
        || done != shownList_->doneCount() || static_cast<qsizetype>(drawn_->size()) != rows
        || 2 * rows <= kit::RowTable::animatedLimit) {
        return false;
    }
    const std::optional<qsizetype> from = plainRowOf(*change.was, open, listed);
    const std::optional<qsizetype> to = plainRowOf(*change.now, open, listed);
    const auto [first, end] = table_->visibleRows();
    if (!from || !to || *to >= *from || *from < first || *from >= end) {
        return false;
    }
    const TaskRowContent* drawn = (*drawn_)[static_cast<std::size_t>(*from)].content();
    const QStringList wanted = model_->selectedTaskIDs();
    if (!drawn || drawn->task.id != *star || !tableSelectsJust(wanted)) {
        return false;
    }
    const std::optional<QDateTime> start = model_->starMotion(*star);
    if (!start || !holdStar(*start, drawn->task.starred)) {
        return false;
    }
    const PendingCompletions& pending = model_->pendingCompletions();
    std::vector<int> changed = ticksStillDrawn(pending, now) ? std::vector<int>() : redrawTicksByPlace(TaskIDSet::ofKeys(changes));
    TaskRowContent content = TaskRowContent::make(*change.task, model_->store(), pending, false, std::nullopt, now);
    noteCompleting(content);
    Row& held = (*drawn_)[static_cast<std::size_t>(*from)];
    held = Row::task(std::move(content));
    heldStar_ = HeldStar{held.diffKey(), *from, *to, reloads_};
    changed.push_back(static_cast<int>(*from));
    if (repaintNeeded()) {
        applyingSelection_ = true;
        table_->reloadData();
        selectRowsQuietly(rowIndexes(wanted));
        applyingSelection_ = false;
    } else {
        table_->reloadRows(changed);
    }
    settleAfterRows();
    return true;
}

bool TaskListViewController::amendLongList(const ShownListTasks::Changes& changes)
{
    // A long plain list takes the change as an edit of its drawn rows at
    // the changed to-dos' places: no other row is compared, hashed or made
    // again, and the table moves the rows that stay under one cross-fade.
    const qsizetype openBefore = shownList_->openBefore();
    const qsizetype doneBefore = shownList_->doneBefore();
    const qsizetype openAfter = shownList_->openCount();
    const qsizetype doneAfter = shownList_->doneCount();
    const bool listed = showCompleted();
    const QDateTime now = model_->clock().now();
    const std::optional<QString> star = model_->singleStarID();
    const qsizetype rowsBefore = plainRowCount(openBefore, doneBefore, listed);
    const qsizetype rowsAfter = plainRowCount(openAfter, doneAfter, listed);
    if (model_->grouping() != Grouping::ungrouped || heldStarStart_ || (star && changes.count(*star))
        || drawnDay_ != Store::localDate(now, 0) || openBefore + doneBefore == 0 || openAfter + doneAfter == 0
        || static_cast<qsizetype>(drawn_->size()) != rowsBefore || rowsBefore + rowsAfter <= kit::RowTable::animatedLimit) {
        return false;
    }
    // The table's selection stands for the model's: it follows the edit.
    const QStringList wanted = model_->selectedTaskIDs();
    const QSet<QString> wantedIDs(wanted.begin(), wanted.end());
    if (!selectsJust(table_->selectedRows(), rowsAsMade(), wantedIDs)) {
        return false;
    }
    std::vector<qsizetype> removals;
    std::vector<TaskRecord> fresh;
    std::vector<qsizetype> freshRows;
    for (const auto& [id, change] : changes) {
        if (const std::optional<qsizetype> row = change.was ? plainRowOf(*change.was, openBefore, listed) : std::nullopt) {
            const TaskRowContent* content = (*drawn_)[static_cast<std::size_t>(*row)].content();
            if (!content || content->task.id != id) {
                return false;
            }
            removals.push_back(*row);
        }
        if (const std::optional<qsizetype> row = change.now ? plainRowOf(*change.now, openAfter, listed) : std::nullopt) {
            fresh.push_back(*change.task);
            freshRows.push_back(*row);
        }
    }
    if (doneBefore > 0 && doneAfter == 0) {
        removals.push_back(openBefore);
    }
    const PendingCompletions& pending = model_->pendingCompletions();
    std::vector<TaskRowContent> made = fresh.empty()
        ? std::vector<TaskRowContent>()
        : TaskRowContent::makeAll(fresh, model_->store(), pending, false, std::nullopt, now);
    std::vector<std::pair<qsizetype, Row>> coming;
    coming.reserve(made.size() + 1);
    for (std::size_t i = 0; i < made.size(); ++i) {
        coming.emplace_back(freshRows[i], Row::task(std::move(made[i])));
    }
    if (doneBefore == 0 && doneAfter > 0) {
        coming.emplace_back(openAfter, Row::completedToggle(static_cast<int>(doneAfter), listed));
    }
    std::sort(removals.begin(), removals.end());
    std::sort(coming.begin(), coming.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, change] : changes) {
        drawnCompleting_.remove(id);
    }
    for (const auto& [row, value] : coming) {
        if (const TaskRowContent* content = value.content()) {
            noteCompleting(*content);
        }
    }
    std::vector<int> insertions;
    for (const auto& [row, value] : coming) {
        insertions.push_back(static_cast<int>(row));
    }
    PlaceEdits::replaceAt(*drawn_, removals, std::move(coming));

    showRowEdit(std::vector<int>(removals.begin(), removals.end()), insertions,
        redrawnAfterEdit(static_cast<std::size_t>(openAfter), doneBefore, doneAfter, changes), wanted);
    return true;
}

std::vector<int> TaskListViewController::redrawnAfterEdit(
    std::size_t toggleRow, qsizetype doneBefore, qsizetype doneAfter, const ShownListTasks::Changes& changes)
{
    const bool listed = showCompleted();
    std::vector<int> changed;
    if (doneBefore > 0 && doneAfter > 0) {
        const Row toggle = Row::completedToggle(static_cast<int>(doneAfter), listed);
        Row& drawnToggle = (*drawn_)[toggleRow];
        if (!(drawnToggle == toggle)) {
            drawnToggle = toggle;
            changed.push_back(static_cast<int>(toggleRow));
        }
    }
    const PendingCompletions& pending = model_->pendingCompletions();
    const std::vector<int> ticks
        = ticksStillDrawn(pending, model_->clock().now()) ? std::vector<int>() : redrawTicksByPlace(TaskIDSet::ofKeys(changes));
    changed.insert(changed.end(), ticks.begin(), ticks.end());
    std::sort(changed.begin(), changed.end());
    table_->setRuleGap(listed && doneAfter > 0 ? 24 : 0);
    return changed;
}

void TaskListViewController::showRowEdit(
    const std::vector<int>& removed, const std::vector<int>& insertions, const std::vector<int>& changed, const QStringList& wanted)
{
    const bool repaint = repaintNeeded();
    applyingSelection_ = true;
    const auto edit = [&] {
        table_->beginUpdates();
        table_->removeRows(removed, kit::RowTable::Animation::none);
        table_->insertRows(insertions, kit::RowTable::Animation::none);
        table_->endUpdates();
        if (!changed.empty()) {
            table_->reloadRows(changed);
        }
    };
    const bool onScreen = table_->window() && table_->isVisible() && windowIsKey();
    if (repaint) {
        table_->reloadData();
        selectRowsQuietly(rowIndexes(wanted));
    } else if (removed.empty() && insertions.empty()) {
        if (!changed.empty()) {
            table_->reloadRows(changed);
        }
    } else if (onScreen) {
        editUnderFade(edit);
    } else {
        edit();
    }
    // A to-do in two sections is selected at its first row, as a fresh
    // read selects it.
    QSet<QString> unpicked(wanted.begin(), wanted.end());
    std::vector<int> picked;
    for (int row : insertions) {
        const TaskRowContent* content = (*drawn_)[static_cast<std::size_t>(row)].content();
        if (content && unpicked.remove(content->task.id)) {
            picked.push_back(row);
        }
    }
    if (!picked.empty()) {
        table_->selectRows(picked, true);
    }
    applyingSelection_ = false;
    settleAfterRows();
}

void TaskListViewController::editUnderFade(const std::function<void()>& edit)
{
    // The rows that stay keep their widgets under the fading picture. The
    // runs of a command on many to-dos amend the rows a frame apart: one
    // that lands while an earlier picture still fades goes under it, rather
    // than copying the window's frame for a picture of its own every frame.
    const QDateTime now = model_->clock().now();
    if (rowsFadeStarted_ && rowsFadeStarted_->msecsTo(now) < kit::RowTable::crossfadeDuration.count()) {
        edit();
        return;
    }
    rowsFadeStarted_ = now;
    table_->crossfade(kit::RowTable::crossfadeDuration, edit);
}

std::vector<int> TaskListViewController::redrawTicksByPlace(const TaskIDSet& skipped)
{
    // Only a row drawn completing or one of a pending to-do can draw
    // otherwise now.
    const PendingCompletions& pending = model_->pendingCompletions();
    const QDateTime now = model_->clock().now();
    ticksDrawn_ = TicksDrawn{pending, now, pending.firstLapse(now)};
    QStringList asked;
    const auto ask = [&](const QString& id) {
        if (!skipped.contains(id) && !keepsItsTick(id, pending, now)) {
            asked.append(id);
        }
    };
    for (const auto& [id, entry] : pending.entries) {
        ask(id);
    }
    for (const QString& id : drawnCompleting_) {
        if (pending.entries.count(id) == 0) {
            ask(id);
        }
    }
    std::vector<int> changed;
    const auto redraw = [&](std::size_t row) {
        const TaskRowContent& content = *(*drawn_)[row].content();
        const TaskRowState state(content.task, pending, now);
        if (state == content.state) {
            return;
        }
        (*drawn_)[row] = (*drawn_)[row].withState(state);
        noteCompleting(*(*drawn_)[row].content());
        changed.push_back(static_cast<int>(row));
    };
    const auto gone = [&](const QString& id) { drawnCompleting_.remove(id); };
    if (static_cast<std::size_t>(asked.size()) * ticksFoundByPlace < drawn_->size()) {
        for (const QString& id : asked) {
            const std::optional<qsizetype> place = shownList_->placeOf(id);
            const std::optional<std::size_t> row = place ? drawnRowOf(id, place) : std::nullopt;
            if (row) {
                redraw(*row);
            } else {
                gone(id);
            }
        }
        return changed;
    }
    // Ticks of a good share of the rows (Complete on a thousand): one look
    // at each row costs less than searching the list for each place.
    QSet<QString> unmet(asked.begin(), asked.end());
    for (std::size_t row = 0; row < drawn_->size() && !unmet.isEmpty(); ++row) {
        const TaskRowContent* content = (*drawn_)[row].content();
        if (content && unmet.remove(content->task.id)) {
            redraw(row);
        }
    }
    for (const QString& id : unmet) {
        gone(id);
    }
    return changed;
}

// Until the pending completions change or one of them lapses, no row draws
// its tick otherwise: the runs of Complete on a thousand to-dos amend the
// rows they wrote, not every one of the thousand pending ticks each time.
bool TaskListViewController::ticksStillDrawn(const PendingCompletions& pending, const QDateTime& now) const
{
    return ticksDrawn_ && ticksDrawn_->at <= now && (!ticksDrawn_->lapse || now < *ticksDrawn_->lapse)
        && ticksDrawn_->pending == pending;
}

// An open to-do draws its tick from its pending completion alone, and a
// done one draws none of it: a row drawn completing exactly while its
// completion is active draws as it did, and so does a done or unshown
// to-do that is not drawn completing. Their places need not be looked up:
// a thousand pending ticks cost a thousand lookups in a hash, not a
// thousand searches of the list.
bool TaskListViewController::keepsItsTick(const QString& taskID, const PendingCompletions& pending, const QDateTime& now) const
{
    const bool drawnCompleting = drawnCompleting_.contains(taskID);
    return drawnCompleting == pending.contains(taskID, now) || (!drawnCompleting && !shownList_->showsOpen(taskID));
}

void TaskListViewController::noteCompleting(const TaskRowContent& content)
{
    if (content.state.completing) {
        drawnCompleting_.insert(content.task.id);
    } else {
        drawnCompleting_.remove(content.task.id);
    }
}

std::vector<TaskListRow> TaskListViewController::amendedRows(const ShownListTasks::Changes& changes)
{
    if (std::optional<std::vector<Row>> rows = rowsInDrawnOrder(changes)) {
        return std::move(*rows);
    }
    DrawnContents drawn;
    drawn.reserve(static_cast<qsizetype>(drawn_->size()));
    for (const Row& row : *drawn_) {
        const TaskRowContent* content = row.content();
        if (content && changes.count(content->task.id) == 0) {
            drawn.insert(content->task.id, &row);
        }
    }
    return rowsOf(shownList_->records(), drawn);
}
std::optional<std::vector<TaskListRow>> TaskListViewController::rowsInDrawnOrder(const ShownListTasks::Changes& changes)
{
    // The to-dos that did not change keep their order among themselves, so
    // the plain list's new rows are the drawn ones taken in turn, with only
    // the changed to-dos made afresh. Rows that do not line up (sections,
    // an invitation, another day) go the long way.
    if (model_->grouping() != Grouping::ungrouped || pendingInvitation()) {
        return std::nullopt;
    }
    const std::vector<const TaskRecord*>& open = shownList_->open();
    const std::vector<const TaskRecord*>& done = shownList_->done();
    if (open.empty() && done.empty()) {
        return std::nullopt;
    }
    const bool listed = showCompleted();
    const QDateTime now = model_->clock().now();
    const QString today = Store::localDate(now, 0);
    const PendingCompletions& pending = model_->pendingCompletions();
    const std::vector<Row>& drawn = *drawn_;
    std::vector<const TaskRecord*> order;
    std::vector<const Row*> kept;
    std::vector<TaskRecord> fresh;
    std::size_t next = 0;
    const TaskIDSet changedIDs = TaskIDSet::ofKeys(changes);
    const TaskIDSet pendingIDs = TaskIDSet::ofKeys(pending.entries);
    const auto passed = [&](const Row& row) {
        const TaskRowContent* content = row.content();
        return row.kind() == Row::Kind::completedToggle || (content && changedIDs.contains(content->task.id));
    };
    const auto take = [&](const std::vector<const TaskRecord*>& tasks) {
        for (const TaskRecord* shown : tasks) {
            const TaskRecord& task = *shown;
            order.push_back(shown);
            if (changedIDs.contains(task.id)) {
                kept.push_back(nullptr);
                fresh.push_back(task);
                continue;
            }
            while (next < drawn.size() && passed(drawn[next])) {
                ++next;
            }
            const TaskRowContent* content = next < drawn.size() ? drawn[next].content() : nullptr;
            if (!content || content->task.id != task.id || content->section || content->today != today) {
                return false;
            }
            kept.push_back(&drawn[next++]);
        }
        return true;
    };
    if (!take(open) || (listed && !take(done))) {
        return std::nullopt;
    }
    // Reads cost even for no to-dos.
    std::vector<TaskRowContent> made = fresh.empty()
        ? std::vector<TaskRowContent>()
        : TaskRowContent::makeAll(fresh, model_->store(), pending, false, std::nullopt, now);
    auto madeNext = made.begin();
    std::vector<Row> rows;
    rows.reserve(order.size() + 1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i == open.size()) {
            rows.push_back(Row::completedToggle(static_cast<int>(done.size()), listed));
        }
        if (!kept[i]) {
            rows.push_back(Row::task(std::move(*madeNext++)));
            continue;
        }
        const TaskRowContent& content = *kept[i]->content();
        // A to-do that did not change draws otherwise only while a tick of
        // it is pending or was drawn pending.
        if (!content.state.completing && !pendingIDs.contains(order[i]->id)) {
            rows.push_back(*kept[i]);
            continue;
        }
        const TaskRowState state(*order[i], pending, now);
        if (state == content.state) {
            rows.push_back(*kept[i]);
            continue;
        }
        rows.push_back(kept[i]->withState(state));
    }
    if (order.size() == open.size() && !done.empty()) {
        rows.push_back(Row::completedToggle(static_cast<int>(done.size()), listed));
    }
    table_->setRuleGap(listed && !done.empty() ? 24 : 0);
    return rows;
}

} // namespace tf::app
