/*
 * Turns the selected list, smart list or search into the rows of a task table, and carries the
 * table from the rows it shows to the new ones. A store change enters at storeChanged, which
 * either redraws the pending ticks or goes through reload to reloadRows; that tries to amend what
 * is drawn before it reads and builds the rows again. drawn_ holds the rows as last built and is
 * the base for comparisons, row indexes and selection, so it has to be replaced before the table's
 * selection is worked out. reload keeps what it reads for its own steps and drops it at both ends.
 * A newly starred row may be held in its old place for a moment, then moved by landHeldStar, or by
 * a new reload if the rows no longer match.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/DeferredItem.h"
#include "app/shell/DeferredWork.h"
#include "app/shell/PlainListWhole.h"
#include "app/shell/SmartListReader.h"
#include "app/tasks/list/TaskIDSet.h"
#include "app/tasks/list/TaskListEdit.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/media/GroupedByList.h"
#include "core/model/records/EntityType.h"
#include "core/model/records/RecordTypes.h"
#include "core/model/rules/ScrollClamp.h"
#include "core/present/AgentStore.h"
#include "core/present/EmptyState.h"
#include "core/present/ForgivingRead.h"
#include "core/present/GroupingStore.h"
#include "core/store/Store.h"
#include "platform/async/ReleaseOffThread.h"

#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace tf::app {

namespace {

// One key per row, at the row's own index, so that two of these lists can be handed to the table
// as the state before and after a change.
QStringList keysOf(const std::vector<TaskListRow>& rows)
{
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(rows.size()));
    for (const TaskListRow& row : rows) {
        keys.append(row.diffKey());
    }
    return keys;
}

// Where rows are once the row `from` moved up to `to`.
std::vector<int> movedUp(std::vector<int> rows, qsizetype from, qsizetype to)
{
    // With from 5 and to 2, the places 1, 3, 5 become 1, 4, 2: the moved row takes its new place,
    // the rows it passed slide down by one, and the rest stay. The result keeps the order of the
    // input and is not sorted again.
    for (int& row : rows) {
        if (row == from) {
            row = static_cast<int>(to);
        } else if (row >= to && row < from) {
            ++row;
        }
    }
    return rows;
}

} // namespace

void TaskListViewController::storeChanged()
{
    if (model_->answeringMinuteTick() || AppModel::changesToDosAlone(model_->lastChange())) {
        moveTurnedStatuses();
    }
    // answeredChange goes by this flag, so it is settled before any reload starts and is lowered
    // again once the tick has been answered.
    passingMinuteTick_ = model_->answeringMinuteTick() && drawnForThisMinute();
    // With nothing changed apart from the clock there is no change for answeredChange to hand out,
    // so the flag is lowered before anything else runs and the rows keep their places.
    if (passingMinuteTick_ && !model_->changeApartFromClock()) {
        // Of what the rows draw, only a pending tick follows the time of day.
        passingMinuteTick_ = false;
        redrawTickStates();
        return;
    }
    // Raised around this one reload. It lets reloadRows amend the drawn rows from the change; a
    // reload begun elsewhere, as by endStarHold, finds it down and reads the rows anew.
    answeringStoreChange_ = true;
    reload();
    answeringStoreChange_ = false;
    passingMinuteTick_ = false;
}

// While passingMinuteTick_ is up, changeApartFromClock must hold a value, because it is read here
// without a check. storeChanged keeps to that by lowering the flag when there is none.
const StoreChange& TaskListViewController::answeredChange() const
{
    return passingMinuteTick_ ? *model_->changeApartFromClock() : model_->lastChange();
}

// A list's rows show their due days, never a time of day, and its sections
// follow the day too, unless they are the agents' work, which ages by the
// minute: those stand while the long list's whole they were made of does.
// Smart lists and searches are read afresh.
bool TaskListViewController::drawnForThisMinute() const
{
    const auto& selection = model_->selection();
    // The day is part of the test: rows drawn at 23:59 fail it at the 00:00 tick, since drawnDay_
    // is then yesterday, and the tick is answered as an ordinary change.
    return drawn_ && shownList_ && selection && selection->kind() == Selection::Case::list
        && selection->text() == shownList_->listID() && drawnDay_ == Store::localDate(model_->clock().now(), 0)
        && (model_->grouping() != Grouping::status || drawnStatusesStand());
}

void TaskListViewController::reload()
{
    // What this reload reads is kept for its own steps alone: the next one
    // reads the store afresh. Light or dark alone cannot change an
    // invitation, and takes the one read last.
    ++reloads_;
    listRead_.reset();
    longListRead_.reset();
    listRecordRead_.reset();
    changedRead_.reset();
    if (!(answeringStoreChange_ && model_->changesAppearanceAlone())) {
        invitationRead_.reset();
    }
    // The earlier value is put back at the end instead of false, so a reload started within
    // another does not switch off the keeping of reads for the outer one.
    const bool outer = std::exchange(reloading_, true);
    updateHeader();
    reloadRows();
    reloading_ = outer;
    // Dropped again at the end, so that no record outlives the reload it was read for and a later
    // caller gets the store's present state.
    listRead_.reset();
    longListRead_.reset();
    listRecordRead_.reset();
    changedRead_.reset();
}

std::optional<ListRecord> TaskListViewController::shownListRecord(const QString& listID) const
{
    // The outer optional tells whether the list was read in this reload, the inner one whether it
    // exists. A list that was not found is therefore remembered too and not fetched twice. The id
    // is compared because another list may be asked for.
    if (reloading_ && listRecordRead_ && listRecordRead_->first == listID) {
        return listRecordRead_->second;
    }
    std::optional<ListRecord> list = model_->store().fetch<ListRecord>(listID);
    if (reloading_) {
        listRecordRead_.emplace(listID, list);
    }
    return list;
}

// Goes from the cheapest answer to the dearest: nothing during a drag, new colours alone, an
// amendment of the drawn rows, and last a full build. Each early return leaves drawn_ as the
// earlier step made it.
void TaskListViewController::reloadRows()
{
    if (draggingFromList_) {
        return;
    }
    if (std::exchange(drawnForLeftSelection_, false) && drawn_) {
        // The rows of the list left behind, freed apart as replaced rows are.
        releaseOffThread(*std::exchange(drawn_, std::nullopt));
    }
    if (answeringStoreChange_ && model_->changesAppearanceAlone() && drawn_) {
        restyleRows();
        return;
    }
    std::optional<ShownListTasks::Changes> changes = answeringStoreChange_ ? amendShownList() : std::nullopt;
    // The attempts run in this order and the first to return true ends the reload. When each
    // declines, the changes are not lost: amendedRows builds the rows from them below, unless the
    // list is grouped apart.
    if (changes
        && (redrawInSections(*changes) || moveInSections(*changes) || redrawInPlace(*changes) || holdStarInLongList(*changes)
            || amendLongList(*changes))) {
        return;
    }
    if (changes && groupedApart()) {
        // Grouping a long list's to-dos again would outlast a frame: its
        // whole is read again, grouped on the worker, the rows drawn
        // standing until it arrives.
        releaseOffThread(std::exchange(shownList_, nullptr));
        changes.reset();
    }
    // Every to-do row is drawn for this day from here on.
    drawnDay_ = Store::localDate(model_->clock().now(), 0);
    std::optional<std::vector<Row>> fresh = changes ? std::optional(amendedRows(*changes)) : newRows();
    if (!fresh && drawn_) {
        // A smart list read apart: its arrival reloads.
        return;
    }
    // A smart list newly shown and still being read shows no row, rather
    // than the empty list's words.
    std::vector<Row> rows = fresh ? std::move(*fresh) : std::vector<Row>();
    // Noted only after the early return above, so that filter and grouping describe rows that were
    // really built and not ones still awaited.
    drawnFilter_ = model_->itemFilter();
    drawnGrouping_ = model_->grouping();
    // Has to come before the comparison and while drawn_ still holds the old rows: it may put the
    // starred row back at its old index in the new rows, and that arrangement is the one to be
    // compared and drawn.
    holdStarredRow(rows);
    // Copied before the table is touched. The selection is put back by to-do id, as row indexes
    // mean other rows once the rows have changed.
    const QStringList wanted = model_->selectedTaskIDs();
    const bool same = drawn_ && *drawn_ == rows;
    if (repaintNeeded() && same) {
        applyingSelection_ = true;
        table_->reloadData();
        selectRowsQuietly(rowIndexes(wanted));
        applyingSelection_ = false;
    }
    if (!same) {
        // The old rows must live until applyRows has compared them with the new ones; only then
        // are they handed over to be freed off this thread.
        std::vector<Row> old = drawn_ ? std::move(*drawn_) : std::vector<Row>();
        // Replaced before the table is updated, because rowIndexes looks the wanted ids up in
        // drawn_ and would otherwise return places among the old rows.
        drawn_ = std::move(rows);
        drawnCompleting_.clear();
        const bool nonePending = model_->pendingCompletions().entries.empty();
        for (const Row& row : *drawn_) {
            // Cleared: only the completing are noted. A bare row points at
            // a content made with no tick pending: a long list's are not
            // looked at.
            if (row.bare() && nonePending) {
                continue;
            }
            if (const TaskRowContent* content = row.content(); content && content->state.completing) {
                noteCompleting(*content);
            }
        }
        applyingSelection_ = true;
        applyRows(old, *drawn_);
        selectRowsQuietly(rowIndexes(wanted));
        applyingSelection_ = false;
        releaseOffThread(std::move(old));
    }
    settleAfterRows();
}

// Light or dark alone: the rows drawn stand, in the new colours.
void TaskListViewController::restyleRows()
{
    if (repaintNeeded()) {
        applyingSelection_ = true;
        table_->reloadData();
        selectRowsQuietly(rowIndexes(model_->selectedTaskIDs()));
        applyingSelection_ = false;
    }
    settleAfterRows();
}

// Needs drawn_ to hold a value, though it may be empty. The inset is set before the scroll is
// clamped, since the clamp counts the bottom inset in its range.
void TaskListViewController::settleAfterRows()
{
    const bool endsWithToggle = !drawn_->empty() && drawn_->back().kind() == Row::Kind::completedToggle;
    setBottomInset(endsWithToggle ? 0 : 40);
    clampScrollToContent();
    // The table has the last word here: a selected to-do whose row is gone drops out of the
    // model's selection too. The comparison keeps an unchanged selection from being set again.
    const QStringList shown = tableSelectedTaskIDs();
    if (shown != model_->selectedTaskIDs()) {
        model_->setSelectedTaskIDs(shown);
    }
}

// Hands out the read kept by this reload at most once, and only for the same list without a
// filter. The kept read is taken out even when it does not fit, and the model is asked instead.
std::optional<SelectionContents::Shown> TaskListViewController::shownTasks()
{
    std::optional<ListRead> read = std::exchange(listRead_, std::nullopt);
    const auto& selection = model_->selection();
    if (read && selection && selection->kind() == Selection::Case::list && selection->text() == read->listID
        && model_->itemFilter() == ItemFilter::all()) {
        return std::move(read->shown);
    }
    return model_->shownTasks();
}

// No value means that the rows are still being read, which is not the same as an empty vector:
// reloadRows then leaves the drawn rows standing, while an empty vector would clear them.
std::optional<std::vector<TaskListRow>> TaskListViewController::newRows()
{
    const auto& selection = model_->selection();
    const std::optional<SmartList> smart = selection ? selection->smartList() : std::nullopt;
    const bool headDrawn = std::exchange(drawnHeadOnly_, false);
    rowsAwaitWhole_ = false;
    if (smart) {
        if (SmartListReader::shapeOf(*smart, model_->grouping())) {
            return smartListRows(*smart);
        }
        return wholeSmartListRows(*smart);
    }
    if (selection && selection->kind() == Selection::Case::list) {
        // The answer has three forms. No value means the list is read in the plain way below, a
        // null pointer means its whole has yet to arrive, and a pointer gives the whole to build
        // the rows from.
        if (std::optional<std::shared_ptr<const PlainListWhole>> answer = longListWhole(selection->text())) {
            if (!*answer) {
                return rowsAwaitingWhole(selection->text(), headDrawn);
            }
            return rowsTakingWhole(**answer);
        }
    }
    std::optional<SelectionContents::Shown> read = shownTasks();
    if (!read) {
        return std::nullopt;
    }
    SelectionContents::Shown& shown = *read;
    if (shownList_) {
        releaseOffThread(std::exchange(shownList_, nullptr));
    }
    if (selection && selection->kind() == Selection::Case::list && model_->itemFilter() == ItemFilter::all()) {
        try {
            // Read before the tasks are moved into shownList_, so that a preference that throws
            // leaves them untouched for the plain rows built after the catch.
            std::optional<ListPreferenceRecord> preference = model_->store().preference(selection->text());
            shownList_ = std::make_shared<ShownListTasks>(selection->text(), std::move(shown), std::move(preference));
            shownFilter_ = ItemFilter::all();
            return rowsOf(shownList_->records(), {});
        } catch (const std::exception& error) {
            // The next change reads the whole list again.
            qWarning("a list's sort could not be read: %s", error.what());
        }
    }
    // Kept by nothing else: the rows take its records.
    std::vector<Row> rows = rowsOf(std::move(shown), {});
    return rows;
}

// Three open to-dos without sections and two done ones give four rows while the done are hidden,
// three and the toggle, and six while they are listed. The Completed smart list has done rows
// alone and no toggle.
std::vector<TaskListRow> TaskListViewController::rowsOf(SelectionContents::Shown shown, const DrawnContents& drawn)
{
    const auto& selection = model_->selection();
    const std::optional<SmartList> smart = selection ? selection->smartList() : std::nullopt;
    const bool listed = showCompleted();
    // Counted up front, as addDone moves the done tasks away and both the toggle and finishedRows
    // still need the number.
    const std::size_t done = shown.done.size();
    std::vector<Row> rows;
    const auto addDone = [&] {
        std::vector<Row> doneRows = taskRows(std::move(shown.done), drawn);
        rows.insert(rows.end(), std::make_move_iterator(doneRows.begin()), std::make_move_iterator(doneRows.end()));
    };
    if (smart == SmartList::Completed) {
        addDone();
    } else {
        rows = openRows(std::move(shown.open), drawn);
        if (done > 0) {
            rows.push_back(Row::completedToggle(static_cast<int>(done), listed));
            if (listed) {
                addDone();
            }
        }
    }
    return finishedRows(std::move(rows), done);
}

// A pending invitation replaces whatever rows were built, so it is looked at before the test for
// emptiness. A completed toggle counts as a row, so a list with nothing but hidden done to-dos
// gets no empty text.
std::vector<TaskListRow> TaskListViewController::finishedRows(std::vector<Row> rows, std::size_t done)
{
    const auto& selection = model_->selection();
    table_->setRuleGap(showCompleted() && done > 0 ? 24 : 0);
    if (const std::optional<Invitation> invitation = pendingInvitation()) {
        rows = {Row::invitation(*invitation)};
    }
    if (rows.empty()) {
        if (selection && selection->kind() == Selection::Case::search) {
            rows.push_back(Row::empty(tr("Nothing found.")));
        } else if (const std::optional<QString> text = emptyText()) {
            rows.push_back(Row::empty(*text));
        }
    }
    return rows;
}

// Rows come out in the order of the tasks, by one of three ways: bare when nothing drawn can be
// reused and there are more than wholeRowsUpTo, complete in one read when there are fewer, or a
// mix of drawn and new rows.
std::vector<TaskListRow> TaskListViewController::taskRows(
    std::vector<TaskRecord> tasks, const DrawnContents& drawn, const std::optional<QString>& section) const
{
    const auto& selection = model_->selection();
    const bool showList = !(selection && selection->kind() == Selection::Case::list);
    const std::optional<SmartList> smart = selection ? selection->smartList() : std::nullopt;
    const QDateTime now = model_->clock().now();
    const PendingCompletions& pending = model_->pendingCompletions();
    std::vector<Row> rows;
    rows.reserve(tasks.size());
    if (drawn.isEmpty() && tasks.size() > wholeRowsUpTo) {
        return bareRows(std::move(tasks), section);
    }
    if (drawn.isEmpty()) {
        for (TaskRowContent& content : TaskRowContent::makeAll(tasks, model_->store(), pending, showList, smart, now)) {
            content.section = section;
            rows.push_back(Row::task(std::move(content)));
        }
        return rows;
    }
    // A drawn row of the same day is taken as it is, with the tick state of
    // now; the others are made afresh, together.
    const QString today = Store::localDate(now, 0);
    std::vector<const Row*> kept(tasks.size(), nullptr);
    std::vector<TaskRecord> fresh;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        // A kept row goes on drawing its own copy of the task and not the one passed in. The drawn
        // map must therefore hold only to-do rows whose records have not changed; a row from
        // another day is rejected here.
        const Row* row = drawn.value(tasks[i].id);
        if (row && row->content()->today == today) {
            kept[i] = row;
        } else {
            fresh.push_back(std::move(tasks[i]));
        }
    }
    // The empty map ends the recursion after one level. For tasks A, B, C with B kept, this makes
    // rows for A and C, and the loop below takes A from made, B from kept and C from made.
    std::vector<Row> made = taskRows(std::move(fresh), {}, section);
    auto next = made.begin();
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (!kept[i]) {
            rows.push_back(std::move(*next++));
            continue;
        }
        const TaskRowContent& content = *kept[i]->content();
        const TaskRowState state(content.task, pending, now);
        if (state == content.state && content.section == section) {
            // With the same tick state and section, the drawn row itself is passed on, so
            // comparing it later with the old rows finds no difference.
            rows.push_back(*kept[i]);
            continue;
        }
        rows.push_back(kept[i]->inSection(section).withState(state));
    }
    return rows;
}

// Builds rows without reading the store for them: tick state and day are worked out here, while
// the counts are zero and the other facts empty until readFacts fills them in. This keeps a long
// list quick to build.
std::vector<TaskListRow> TaskListViewController::bareRows(
    std::vector<TaskRecord> tasks, const std::optional<QString>& section) const
{
    const auto& selection = model_->selection();
    const QDateTime now = model_->clock().now();
    const QString today = Store::localDate(now, 0);
    const std::optional<QString> listDay = TaskRowContent::listDayOf(selection ? selection->smartList() : std::nullopt, today);
    const PendingCompletions& pending = model_->pendingCompletions();
    std::vector<TaskRowContent> contents;
    contents.reserve(tasks.size());
    for (TaskRecord& task : tasks) {
        // Worked out before the next statement moves the task away.
        const TaskRowState state(task, pending, now);
        contents.emplace_back(std::move(task), state, std::nullopt, 0, 0, 0, 0, today, std::nullopt, 0, std::nullopt,
            std::nullopt, listDay);
        contents.back().section = section;
    }
    return Row::bareTasks(std::move(contents));
}

// The row must be a valid index into drawn_, which must hold a value. A row that already has its
// facts returns at once, so asking again costs no read.
void TaskListViewController::readFactsAround(int row) const
{
    const auto at = static_cast<std::size_t>(row);
    if (!(*drawn_)[at].bare()) {
        return;
    }
    // Mostly below the row: a list is read from the top down.
    const std::size_t from = at > factsSpan / 4 ? at - factsSpan / 4 : 0;
    // A quarter of the span lies above the row and the rest from it on. Were factsSpan 100, row 60
    // would cover rows 35 to 134 and row 10 rows 0 to 99; the test above keeps the unsigned
    // subtraction from wrapping below zero.
    readFacts(*drawn_, from, std::min(drawn_->size(), from + factsSpan));
}

// Collects the bare rows between from and to, the latter excluded, and reads their facts in one
// go. places[i] remembers which row the i-th read belongs to, so headers and rows that already
// have facts may lie between them.
void TaskListViewController::readFacts(std::vector<Row>& rows, std::size_t from, std::size_t to) const
{
    std::vector<std::size_t> places;
    std::vector<TaskRecord> tasks;
    for (std::size_t i = from; i < to; ++i) {
        const Row& row = rows[i];
        if (row.bare()) {
            places.push_back(i);
            tasks.push_back(row.content()->task);
        }
    }
    if (tasks.empty()) {
        return;
    }
    const auto& selection = model_->selection();
    const bool showList = !(selection && selection->kind() == Selection::Case::list);
    const std::optional<SmartList> smart = selection ? selection->smartList() : std::nullopt;
    const std::vector<TaskRowContent> read = TaskRowContent::makeAll(
        tasks, model_->store(), model_->pendingCompletions(), showList, smart, model_->clock().now());
    for (std::size_t i = 0; i < places.size(); ++i) {
        Row& row = rows[places[i]];
        row = row.withFacts(read[i]);
    }
}

// openRows may give bare rows for a large number of to-dos, so the facts are read for the whole
// range before the rows are handed out.
std::vector<TaskListRow> TaskListViewController::rowsForOpenTasks(std::vector<TaskRecord> open) const
{
    std::vector<Row> rows = openRows(std::move(open), {});
    readFacts(rows, 0, rows.size());
    return rows;
}

std::vector<TaskListRow> TaskListViewController::openRows(std::vector<TaskRecord> open, const DrawnContents& drawn) const
{
    const auto& selection = model_->selection();
    const Store& store = model_->store();
    const QDateTime now = model_->clock().now();
    const auto contents = [&](std::vector<TaskRecord>& tasks, const std::optional<QString>& section) {
        return taskRows(std::move(tasks), drawn, section);
    };
    std::vector<Row> rows;
    // A search is grouped by list whatever grouping the model has set, and its rows carry no
    // section id.
    if (selection && selection->kind() == Selection::Case::search) {
        std::vector<media::ListGroup> groups;
        try {
            groups = media::groupedByList(store, open);
        } catch (const std::exception&) {
            return {};
        }
        for (media::ListGroup& group : groups) {
            rows.push_back(Row::header(group.list.isInbox ? QStringLiteral("Inbox") : group.list.title));
            for (Row& row : contents(group.tasks, std::nullopt)) {
                rows.push_back(std::move(row));
            }
        }
        return rows;
    }
    std::optional<std::vector<present::TaskSection>> sections;
    try {
        sections = present::sections(store, open, model_->grouping(), Store::localDate(now, 0), now);
    } catch (const std::exception&) {
        // A grouping that cannot be read shows the plain rows.
        sections.reset();
    }
    if (!sections) {
        return contents(open, std::nullopt);
    }
    for (present::TaskSection& section : *sections) {
        rows.push_back(Row::header(section.title, sectionOwner(section.id)));
        // The section id goes into each row's content because one to-do can appear under several
        // sections, and a drawn row reused here may have been made for another one.
        for (Row& row : contents(section.tasks, section.id)) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// No value stands for a section that is not a member's, a member without a known name, or a name
// that could not be read.
std::optional<QString> TaskListViewController::sectionOwner(const QString& sectionID) const
{
    const std::optional<QString> member = Grouping::member(sectionID);
    if (!member) {
        return std::nullopt;
    }
    try {
        if (const std::optional<MemberName> name = present::memberName(model_->store(), *member)) {
            return name->owner;
        }
    } catch (const std::exception&) {
        // The header shows the section's title alone.
    }
    return std::nullopt;
}

std::optional<QString> TaskListViewController::emptyText() const
{
    const auto& selection = model_->selection();
    if (!selection) {
        return std::nullopt;
    }
    switch (selection->kind()) {
    case Selection::Case::list: {
        // A list that cannot be read counts as not the inbox.
        const bool inbox = present::orNeutral(
            [&] {
                const std::optional<ListRecord> list = shownListRecord(selection->text());
                return list && list->isInbox;
            },
            false);
        return EmptyState::text(inbox);
    }
    case Selection::Case::smart:
        return EmptyState::text(*selection->smartList());
    // A search has its own words in finishedRows, so no text is given for it here.
    case Selection::Case::search:
    case Selection::Case::folderInvitation:
        return std::nullopt;
    }
    return std::nullopt;
}

// Asking also records: each change of appearance, darkness or presence is told once, and a second
// call straight after returns false. The first call ever returns true, as no appearance has been
// noted yet.
bool TaskListViewController::repaintNeeded()
{
    const Palette& palette = model_->palette();
    const bool changed = !drawnAppearance_ || !(palette.appearance == *drawnAppearance_) || drawnDark_ != palette.colors.dark
        || model_->present() != drawnPresence_;
    if (changed) {
        drawnAppearance_ = palette.appearance;
        drawnDark_ = palette.colors.dark;
        drawnPresence_ = model_->present();
    }
    return changed;
}

// Picks how the change is shown. A table out of sight, without the key window or without earlier
// rows is simply reloaded; a long one is edited under a fade; a short one is animated by key.
void TaskListViewController::applyRows(const std::vector<Row>& oldRows, const std::vector<Row>& rows)
{
    const bool onScreen = table_->window() && table_->isVisible();
    if (!onScreen || !windowIsKey() || oldRows.empty()) {
        table_->reloadData();
        return;
    }
    // Old and new rows count together, so a list of n rows that keeps its length crosses the limit
    // once 2n exceeds it.
    if (oldRows.size() + rows.size() > kit::RowTable::animatedLimit) {
        const std::optional<TaskListEdit> edit = TaskListEdit::between(oldRows, rows);
        if (!edit) {
            table_->crossfade(kit::RowTable::crossfadeDuration);
            return;
        }
        if (edit->removals.empty() && edit->insertions.empty()) {
            // Rows that stay in their places redraw there, as a few rows of
            // a short list do.
            table_->reloadRows(edit->changed);
            return;
        }
        // The rows that stay keep their widgets under the fading picture.
        table_->crossfade(kit::RowTable::crossfadeDuration, [&] {
            table_->beginUpdates();
            table_->removeRows(edit->removals, kit::RowTable::Animation::none);
            table_->insertRows(edit->insertions, kit::RowTable::Animation::none);
            table_->endUpdates();
            if (!edit->changed.empty()) {
                table_->reloadRows(edit->changed);
            }
        });
        return;
    }
    // The function tells the table whether a row whose key stayed has other content now and needs
    // a redraw.
    table_->applyKeyChange(keysOf(oldRows), keysOf(rows),
        [&](int oldRow, int newRow) { return !(oldRows[static_cast<std::size_t>(oldRow)] == rows[static_cast<std::size_t>(newRow)]); });
    // Keys held twice may leave the batch short of the rows: show them plainly.
    if (table_->numberOfRows() != static_cast<int>(rows.size())) {
        table_->reloadData();
    }
}

bool TaskListViewController::mayHoldStar() const
{
    return !model_->reduceMotion() && table_->window() && table_->isVisible() && windowIsKey() && drawn_;
}

// Delays the jump of a newly starred row. With A, B, C, D drawn and D starred, the new order is D,
// A, B, C; D goes back to index 3, already starred, and heldStar_ notes the move from 3 to 0 for
// later. Anything but this single move upwards is left to draw at once.
void TaskListViewController::holdStarredRow(std::vector<Row>& rows)
{
    const std::optional<QString> starID = model_->singleStarID();
    if (!starID || !mayHoldStar()) {
        return;
    }
    const auto starred = std::find_if(rows.begin(), rows.end(), [&](const Row& row) {
        return row.content() && row.content()->task.id == *starID && row.content()->task.starred;
    });
    if (starred == rows.end()) {
        return;
    }
    const std::vector<Row>& drawn = *drawn_;
    const auto j = static_cast<std::size_t>(starred - rows.begin());
    const auto was = std::find_if(drawn.begin(), drawn.end(), [&](const Row& row) { return row.sameKey(*starred); });
    const auto i = static_cast<std::size_t>(was - drawn.begin());
    // The test for a row that was not found stands before movedUpAlone, which needs equal sizes
    // and a target above the start to stay within both vectors.
    if (drawn.size() != rows.size() || was == drawn.end() || i <= j || !movedUpAlone(drawn, rows, i, j)) {
        return;
    }
    const auto [first, end] = table_->visibleRows();
    const auto at = static_cast<qsizetype>(i);
    const std::optional<QDateTime> start = model_->starMotion(*starID);
    if (at < first || at >= end || !was->content() || !start || !holdStar(*start, was->content()->task.starred)) {
        return;
    }
    const QString key = starred->diffKey();
    Row moved = *starred;
    // Erasing invalidates the iterator, which is why key and row were copied first and begin() is
    // asked for again. With one row less, inserting at the old index puts the row exactly there.
    rows.erase(starred);
    rows.insert(rows.begin() + at, std::move(moved));
    // The count of reloads is stored along with the places, so that landHeldStar can tell whether
    // the rows were read again since and the indexes may be out of date.
    heldStar_ = HeldStar{key, at, static_cast<qsizetype>(j), reloads_};
}

bool TaskListViewController::movedUpAlone(
    const std::vector<Row>& old, const std::vector<Row>& rows, std::size_t from, std::size_t to)
{
    // Rows of the same content have the same key: most are compared by
    // their pointers alone.
    const auto same = [&](std::size_t oldRow, std::size_t newRow) { return old[oldRow].sameKey(rows[newRow]); };
    // For a move from 3 to 0, old rows 0, 1 and 2 are compared with new rows 1, 2 and 3, and old
    // row 3 is the moved one. Only keys are compared, so other rows may have changed in content.
    for (std::size_t k = 0; k < old.size(); ++k) {
        const bool kept = k < to || k > from ? same(k, k) : k == from || same(k, k + 1);
        if (!kept) {
            return false;
        }
    }
    return true;
}

// Says whether the row should still be held, and starts the timer on the first yes. A reload
// during the same hold gets true without a second timer. A row already drawn starred with no hold
// running is refused, as its star is no longer news.
bool TaskListViewController::holdStar(const QDateTime& start, bool drawnStarred)
{
    const double remaining = heldStarSeconds - start.msecsTo(model_->clock().now()) / 1000.0;
    if (remaining <= 0) {
        return false;
    }
    if (heldStarStart_ == start) {
        return true;
    }
    if (drawnStarred) {
        return false;
    }
    heldStarStart_ = start;
    QPointer<TaskListViewController> self(this);
    deferred_->run(std::make_shared<DeferredItem>(
                       [self, start] {
                           // The start is compared so that a timer left over from an earlier star
                           // cannot end the hold of a later one.
                           if (self && self->heldStarStart_ == start) {
                               self->endStarHold();
                           }
                       },
                       this),
        remaining);
    return true;
}

void TaskListViewController::endStarHold()
{
    // Cleared before a possible reload, so the row is not held again: even if the model's clock
    // left a little time, holdStar would find no running hold and a row already drawn starred, and
    // refuse.
    heldStarStart_.reset();
    if (!landHeldStar()) {
        reload();
    }
}

bool TaskListViewController::landHeldStar()
{
    // Taken out whatever the outcome, so a held move is tried once. On false nothing was moved,
    // and endStarHold reloads instead.
    const std::optional<HeldStar> held = std::exchange(heldStar_, std::nullopt);
    // Rows read after the held ones, or drawn for another day, are read again.
    if (!held || held->reload != reloads_ || draggingFromList_ || !drawn_
        || drawnDay_ != Store::localDate(model_->clock().now(), 0) || held->from >= static_cast<qsizetype>(drawn_->size())
        || (*drawn_)[static_cast<std::size_t>(held->from)].diffKey() != held->key) {
        return false;
    }
    applyingSelection_ = true;
    // A selection that is the model's follows the move; another is found again.
    const QStringList wanted = model_->selectedTaskIDs();
    // Read before the move, while the table's indexes still fit the old order. If they match the
    // model's selection they are merely shifted by movedUp, which spares a search through the rows
    // and keeps the very rows that were picked.
    const std::optional<std::vector<int>> selected
        = tableSelectsJust(wanted) ? std::optional(table_->selectedRows()) : std::nullopt;
    landMovedRow(held->from, held->to);
    selectRowsQuietly(selected ? movedUp(*selected, held->from, held->to) : rowIndexes(wanted));
    applyingSelection_ = false;
    // A tick that lapsed while the row was held draws as a reload would.
    redrawTickStates();
    settleAfterRows();
    return true;
}

void TaskListViewController::landMovedRow(qsizetype from, qsizetype to)
{
    std::vector<Row>& rows = *drawn_;
    const bool onScreen = table_->window() && table_->isVisible() && windowIsKey();
    // The row count is doubled because applyRows adds old and new rows together, so both paths
    // change from animation to fade at the same length.
    const bool many = 2 * rows.size() > static_cast<std::size_t>(kit::RowTable::animatedLimit);
    const QStringList oldKeys = onScreen && !many ? keysOf(rows) : QStringList();
    // Turns A, B, C, D into D, A, B, C for from 3 and to 0. The move must go upwards, and the old
    // keys have to be taken before it.
    std::rotate(rows.begin() + to, rows.begin() + from, rows.begin() + from + 1);
    if (repaintNeeded() || !onScreen) {
        table_->reloadData();
        return;
    }
    if (!many) {
        // Only the place changes here, not the content, so no row is reported as needing a redraw.
        table_->applyKeyChange(oldKeys, keysOf(rows), [](int, int) { return false; });
        return;
    }
    // A long list's reload fades; the rows that stay keep their widgets
    // under the fading picture.
    editUnderFade([&] {
        table_->beginUpdates();
        table_->removeRows({static_cast<int>(from)}, kit::RowTable::Animation::none);
        table_->insertRows({static_cast<int>(to)}, kit::RowTable::Animation::none);
        table_->endUpdates();
    });
}

void TaskListViewController::selectRowsQuietly(const std::vector<int>& rows)
{
    table_->selectRows(rows, false);
}

void TaskListViewController::setBottomInset(int inset)
{
    if (table_->bottomInset() != inset) {
        table_->setContentInsets(table_->topInset(), inset);
    }
}

void TaskListViewController::clampScrollToContent()
{
    const int rows = table_->numberOfRows();
    // QRect's bottom() is the last pixel inside the row, hence the one added: a last row at 400
    // with a height of 40 has its bottom at 439 and the content ends at 440. Without rows the
    // content ends at 0.
    const int bottom = rows > 0 ? table_->rectOfRow(rows - 1).bottom() + 1 : 0;
    QScrollBar* bar = table_->verticalScrollBar();
    const std::optional<double> target
        = ScrollClamp::top(bar->value(), bottom, table_->viewport()->height(), 0, table_->bottomInset());
    if (target) {
        bar->setValue(static_cast<int>(*target));
    }
}

// Redraws at once for the change itself and again after pendingRedrawSeconds, since a completion
// can lapse without a further call. Several of these may be queued; one that finds no tick changed
// reloads no row.
void TaskListViewController::pendingCompletionsChanged()
{
    redrawTickStates();
    QPointer<TaskListViewController> self(this);
    deferred_->run(std::make_shared<DeferredItem>(
                       [self] {
                           if (self) {
                               self->redrawTickStates();
                           }
                       },
                       this),
        pendingRedrawSeconds);
}

void TaskListViewController::redrawTickStates()
{
    if (!drawn_) {
        reload();
        return;
    }
    // A pending completion changes only how its own rows draw (their box,
    // strike and due text); the rows stay where they are until the store
    // changes. A drag from the table holds every row.
    if (draggingFromList_) {
        return;
    }
    // Either way drawn_ is brought up to date first, and the table then redraws just the places
    // returned.
    const std::vector<int> changed = drawnInShownOrder() ? redrawTicksByPlace({}) : redrawTicksOfEveryRow();
    if (!changed.empty()) {
        table_->reloadRows(changed);
    }
}

std::vector<int> TaskListViewController::redrawTicksOfEveryRow()
{
    const PendingCompletions& pending = model_->pendingCompletions();
    const QDateTime now = model_->clock().now();
    // Until the pending completions change or one of them lapses, no tick
    // draws otherwise: a minute's tick in sections looks at no row.
    if (ticksStillDrawn(pending, now)) {
        return {};
    }
    // Only a row drawn completing or one of a pending to-do can draw
    // otherwise now.
    std::vector<int> changed;
    for (std::size_t i = 0; i < drawn_->size(); ++i) {
        const TaskRowContent* content = (*drawn_)[i].content();
        // Both tests are needed: a row still drawn as completing may have lost its pending entry
        // and must be drawn back, while a newly pending one is not drawn as completing yet.
        if (!content || (!content->state.completing && !pending.entries.count(content->task.id))) {
            continue;
        }
        const TaskRowState state(content->task, pending, now);
        if (state == content->state) {
            continue;
        }
        (*drawn_)[i] = (*drawn_)[i].withState(state);
        noteCompleting(*(*drawn_)[i].content());
        changed.push_back(static_cast<int>(i));
    }
    // Kept with the moment of the first lapse, so that ticksStillDrawn can skip the loop next time
    // as long as neither the entries nor a lapse has changed anything.
    ticksDrawn_ = TicksDrawn{pending, now, pending.firstLapse(now)};
    return changed;
}

void TaskListViewController::applyModelTaskSelection()
{
    // Compared by to-do and not by row: if the table already selects the right to-dos, the rows
    // picked stay as they are, even where a to-do has rows in several sections.
    if (tableSelectedTaskIDs() == model_->selectedTaskIDs()) {
        return;
    }
    applyingSelection_ = true;
    selectRowsQuietly(rowIndexes(model_->selectedTaskIDs()));
    applyingSelection_ = false;
}

QStringList TaskListViewController::tableSelectedTaskIDs() const
{
    QStringList ids;
    // A to-do drawn in several sections counts once, in its first place.
    QSet<QString> seen;
    const std::vector<Row>& rows = rowsAsMade();
    for (int row : table_->selectedRows()) {
        // Places outside the rows are passed over, and so are headers and other rows without a
        // to-do. The ids follow the order in which the table gives its selected rows.
        if (row < 0 || row >= static_cast<int>(rows.size())) {
            continue;
        }
        const TaskRowContent* content = rows[static_cast<std::size_t>(row)].content();
        if (content && !seen.contains(content->task.id)) {
            seen.insert(content->task.id);
            ids.append(content->task.id);
        }
    }
    return ids;
}

std::vector<int> TaskListViewController::rowIndexes(const QStringList& taskIDs) const
{
    if (taskIDs.isEmpty()) {
        return {};
    }
    // Rows of other to-dos are passed over: only their places count. One
    // to-do, as a click or a link asks for, is looked for without hashing
    // every row's id.
    const QSet<QString> wanted = taskIDs.size() > 1 ? QSet<QString>(taskIDs.begin(), taskIDs.end()) : QSet<QString>();
    // An empty set stands for the case of a single id, which is then compared directly. The early
    // return above makes sure that there is a first id.
    const auto isWanted = [&](const QString& id) { return wanted.isEmpty() ? id == taskIDs.front() : wanted.contains(id); };
    std::vector<std::optional<Grouping::Row>> rows;
    if (drawn_) {
        rows.reserve(drawn_->size());
        for (const Row& row : *drawn_) {
            const TaskRowContent* content = row.content();
            const bool asked = content && isWanted(content->task.id);
            // Other rows still get an empty entry, so that an index in this vector is also the
            // row's index in the table: for a header, A and B with B wanted, the entries are
            // empty, empty, B and the answer is 2.
            rows.push_back(asked ? std::optional<Grouping::Row>(Grouping::Row{content->task.id, content->rowKey()}) : std::nullopt);
        }
    }
    std::vector<int> out;
    for (qsizetype index : Grouping::selectedRows(taskIDs, rows, pickedRowKeys_)) {
        out.push_back(static_cast<int>(index));
    }
    return out;
}

std::optional<QString> TaskListViewController::rowLabel(int row) const
{
    if (!drawn_ || row < 0 || row >= static_cast<int>(drawn_->size())) {
        return std::nullopt;
    }
    const TaskRowContent* content = (*drawn_)[static_cast<std::size_t>(row)].content();
    if (!content) {
        return std::nullopt;
    }
    // Walks up to the nearest header: a to-do "Call" under the header "Today" is labelled "Today ›
    // Call". Without a header above, the title stands alone.
    for (int above = row - 1; above >= 0; --above) {
        if (const Row::Header* header = (*drawn_)[static_cast<std::size_t>(above)].sectionHeader()) {
            return header->title + QStringLiteral(" \u203A ") + content->task.title;
        }
    }
    return content->task.title;
}

} // namespace tf::app
