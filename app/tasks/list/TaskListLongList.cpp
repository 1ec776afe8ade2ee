// A plain list too long to read in a frame: its reader reads the whole
// apart, and until it arrives the pane shows the rows it drew of the list,
// or, newly shown or filtered anew, the rows of the list's head: through the
// filter where the kinds of its open to-dos, and its files' types, tell what
// the filter shows, or through a tag, in sections by date, person, agent,
// agent status or tag where those are asked for, through the filter too;
// where the filter keeps few, all of those it keeps.

#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/PlainListReader.h"
#include "app/shell/PlainListWhole.h"
#include "app/tasks/header/FilterHead.h"
#include "core/present/GroupingStore.h"
#include "core/store/ApartSort.h"
#include "core/store/FewKept.h"
#include "core/store/KindHeads.h"
#include "core/store/OwnOrder.h"
#include "core/store/Store.h"
#include "platform/async/ReleaseOffThread.h"
#include "platform/error/TfError.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tf::app {

namespace {

std::optional<FilterHead> filterHead(const Store& store, const QString& listID, const ItemFilter& chosen)
{
    if (chosen == ItemFilter::all()) {
        return FilterHead{};
    }
    return store.read([&](sql::Handle& h) -> std::optional<FilterHead> {
        // A list not stored shows every to-do, whatever the filter.
        if (!Store::fetch<ListRecord>(listID, h)) {
            return FilterHead{};
        }
        const std::set<TaskRecord::Kind> kinds = KindHeads::openKinds(listID, h);
        if (chosen.kind() == ItemFilter::Case::tag || kinds.count(TaskRecord::Kind::file) == 0) {
            return FilterHead::of(chosen, kinds);
        }
        OpenFiles files = KindHeads::openFiles(listID, FilterHead::filesUpTo, h);
        std::optional<FilterHead> head = FilterHead::of(chosen, kinds, files);
        // A type whose files all come after the first ones is looked for
        // further, a thousand at a time.
        while (!head && !files.whole && files.firstNames.size() < FilterHead::filesLookedAtUpTo) {
            KindHeads::readMoreFiles(files, listID, FilterHead::filesUpTo, h);
            head = FilterHead::of(chosen, kinds, files);
        }
        return head;
    });
}

// The groupings whose first rows a head of the open to-dos gives.
bool headedGrouping(Grouping grouping)
{
    return grouping == Grouping::ungrouped || grouping == Grouping::date || grouping == Grouping::person
        || grouping == Grouping::agent || grouping == Grouping::status || grouping == Grouping::tag;
}

// The list's first rows that the bar's choice keeps in sections of its
// assignees or of their agents' statuses, on the terms of
// PlainListReader::head.
std::optional<std::vector<TaskRecord>> memberSectionsHead(const Store& store, const QString& listID,
    const std::optional<ListSort>& sort, Grouping grouping, const QDateTime& now, const FilterHead& filter)
{
    constexpr std::int64_t rows = PlainListReader::headRows;
    const HeadKeepIn through = filter.sectionsKeep();
    const std::optional<RowScreen> screen = filter.sectionsScreen();
    try {
        std::optional<std::vector<TaskRecord>> head = store.read([&](sql::Handle& h) {
            return grouping == Grouping::status
                ? present::statusSectionsHead(h, listID, sort, rows + 1, now, through(h), screen)
                : present::assigneeSectionsHead(h, listID, sort, grouping, rows + 1, through(h), screen);
        });
        return PlainListReader::headOf(std::move(head));
    } catch (const TfError&) {
        return std::nullopt;
    }
}

// The list's to-dos of its first rows in sections by tag, those `through`
// keeps, each once, in its order: grouped again they make those rows first,
// then the rest of the sections of the to-dos of two tags (tagHeadRows cuts
// them).
std::optional<std::vector<TaskRecord>> tagSectionsHead(
    const Store& store, const QString& listID, const std::optional<ListSort>& sort, const HeadKeepIn& through)
{
    constexpr std::int64_t rows = PlainListReader::headRows;
    try {
        std::optional<TagSectionHeads::Head> head
            = store.read([&](sql::Handle& h) { return present::tagSectionsHead(h, listID, sort, rows + 1, through(h)); });
        if (!head || !PlainListReader::headOf(std::move(head->rows))) {
            return std::nullopt;
        }
        return std::move(head->tasks);
    } catch (const TfError&) {
        return std::nullopt;
    }
}

// The open to-dos of the list that the bar keeps, in its sort, where they
// are few (FilterHead::fewKept): ungrouped the first headRows + 1 of them,
// only those read whole but by title (fewKeptFirst), else all of them, for
// their sections. None where they are more, or where the read fails.
std::optional<std::vector<TaskRecord>> fewKeptSorted(const Store& store, const QString& listID,
    const std::optional<ListSort>& sort, Grouping grouping, const FilterHead& filter)
{
    try {
        return store.read([&](sql::Handle& h) -> std::optional<std::vector<TaskRecord>> {
            if (grouping == Grouping::ungrouped) {
                const std::optional<ApartSort> apart = ApartSort::of(sort, h);
                if (!apart || apart->placesByID()) {
                    return filter.fewKeptFirst(listID, apart, PlainListReader::headRows + 1, h);
                }
            }
            std::optional<std::vector<TaskRecord>> kept = filter.fewKept(listID, h);
            if (!kept) {
                return std::nullopt;
            }
            const auto rows = grouping == Grouping::ungrouped ? PlainListReader::headRows + 1
                                                              : static_cast<std::int64_t>(kept->size());
            return FewKept::sorted(std::move(*kept), sort, rows, h);
        });
    } catch (const TfError&) {
        return std::nullopt;
    }
}


} // namespace

std::optional<std::shared_ptr<const PlainListWhole>> TaskListViewController::longListWhole(const QString& listID) const
{
    if (reloading_ && longListRead_ && longListRead_->listID == listID) {
        return longListRead_->whole;
    }
    std::optional<ListSort> sort;
    try {
        sort = model_->store().listSort(listID);
    } catch (const TfError&) {
        // Read at once, the list fails as any read does.
        return std::nullopt;
    }
    const QDateTime now = model_->clock().now();
    std::optional<std::shared_ptr<const PlainListWhole>> whole = plainListReader_->whole(
        listID, model_->itemFilter(), sort, Store::localDate(now, 0), model_->grouping(), now);
    if (reloading_) {
        longListRead_ = LongListRead{listID, std::move(sort), whole};
    }
    return whole;
}

std::optional<ListSort> TaskListViewController::longListSort(const QString& listID) const
{
    if (reloading_ && longListRead_ && longListRead_->listID == listID) {
        return longListRead_->sort;
    }
    return model_->store().listSort(listID);
}

// The statuses drawn stand while the to-dos drawn are still those of the
// whole taken in, amended as the store changed, until one of them turns:
// an agent's to-do changed brings its own turn forward. Rows the window
// grouped itself, where the whole came without sections, are grouped again
// each minute.
bool TaskListViewController::drawnStatusesStand() const
{
    if (!drawnStatuses_ || !shownList_ || drawnStatuses_->tasks.lock() != shownList_) {
        return false;
    }
    const QDateTime now = model_->clock().now();
    return drawnStatuses_->groupedAt <= now && (!drawnStatuses_->turnsAt || now < *drawnStatuses_->turnsAt);
}

std::optional<std::vector<TaskListRow>> TaskListViewController::rowsOfWhole(const PlainListWhole& whole) const
{
    const std::size_t open = whole.openCount();
    const std::size_t done = whole.doneCount();
    const Grouping grouping = model_->grouping();
    // Few rows, or sections the worker did not make, are made from the
    // to-dos as a list read at once is.
    if (!whole.contents || whole.grouping != grouping || whole.today != Store::localDate(model_->clock().now(), 0)
        || (grouping == Grouping::ungrouped ? open <= wholeRowsUpTo : !whole.sections)) {
        return std::nullopt;
    }
    const bool listed = showCompleted();
    std::vector<Row> rows;
    rows.reserve(whole.contents->size() + 1 + (whole.sections ? whole.sections->size() : 0));
    const auto add = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            rows.push_back(Row::bareTask((*whole.contents)[i]));
        }
    };
    // Where the done ones' contents start.
    std::size_t openEnd = open;
    if (whole.sections) {
        openEnd = 0;
        for (const PlainListWhole::Section& section : *whole.sections) {
            rows.push_back(Row::header(section.title, sectionOwner(section.id)));
            add(openEnd, openEnd + section.rows);
            openEnd += section.rows;
        }
    } else {
        add(0, open);
    }
    if (done > 0) {
        rows.push_back(Row::completedToggle(static_cast<int>(done), listed));
        if (listed) {
            add(openEnd, openEnd + done);
        }
    }
    takeDrawnFacts(rows);
    // The whole's own contents have no tick pending: only a row taken from
    // those drawn completing, or a pending to-do's, can draw otherwise.
    if (!model_->pendingCompletions().entries.empty() || !drawnCompleting_.isEmpty()) {
        withPendingTicks(rows);
    }
    return rows;
}

std::vector<TaskListRow> TaskListViewController::rowsTakingWhole(const PlainListWhole& whole)
{
    if (shownList_) {
        releaseOffThread(std::exchange(shownList_, nullptr));
    }
    shownList_ = whole.tasks;
    shownFilter_ = whole.kept;
    drawnStatuses_.reset();
    if (std::optional<std::vector<Row>> rows = rowsOfWhole(whole)) {
        if (whole.grouping == Grouping::status && whole.sections && shownList_) {
            drawnStatuses_ = DrawnStatuses{shownList_, whole.groupedAt, whole.turnsAt};
        }
        return finishedRows(std::move(*rows), whole.doneCount());
    }
    return rowsOf(whole.records(), {});
}

std::optional<std::vector<TaskListRow>> TaskListViewController::rowsAwaitingWhole(const QString& listID, bool headDrawn)
{
    rowsAwaitWhole_ = true;
    // The to-dos drawn are no longer the list as stored: no change amends them.
    if (shownList_) {
        releaseOffThread(std::exchange(shownList_, nullptr));
    }
    // Rows drawn under another filter or grouping are not the list asked
    // for.
    if (drawn_ && !headDrawn && drawnFilter_ == model_->itemFilter() && drawnGrouping_ == model_->grouping()) {
        return std::nullopt;
    }
    // A head left drawn stays a head.
    drawnHeadOnly_ = headDrawn && drawn_.has_value();
    // A head is the first rows of the open to-dos alone, in sections by date,
    // person, agent, agent status or tag, or none.
    const Grouping grouping = model_->grouping();
    if (!headedGrouping(grouping) || pendingInvitation()) {
        return std::nullopt;
    }
    std::optional<ListSort> sort;
    std::optional<FilterHead> filter;
    try {
        sort = longListSort(listID);
        filter = filterHead(model_->store(), listID, model_->itemFilter());
    } catch (const TfError&) {
        return std::nullopt;
    }
    if (!filter) {
        return std::nullopt;
    }
    // Where the bar keeps few, no walk of the list may find a screenful of
    // them: all of them are read (ungrouped but by title, their ids and only
    // the first rows whole), and their first rows drawn as the whole will
    // draw them. Ungrouped in the list's own order a kind's items are
    // walked off an index of their own, and a type's files, known in that
    // order already, are read only as far as the screen, which is cheaper.
    const bool inOrder = grouping == Grouping::ungrouped && inOwnOrder(sort) && (filter->kind || filter->files);
    std::optional<std::vector<TaskRecord>> few
        = inOrder ? std::nullopt : fewKeptSorted(model_->store(), listID, sort, grouping, *filter);
    if (!few) {
        return headRowsThrough(listID, sort, *filter);
    }
    // A screenful or less leaves the done ones on the screen, unread.
    if (static_cast<std::int64_t>(few->size()) <= PlainListReader::headRows) {
        return std::nullopt;
    }
    drawnHeadOnly_ = true;
    return finishedRows(upToHeadRows(openRows(std::move(*few), {}), PlainListReader::headRows), 0);
}

std::optional<std::vector<TaskListRow>> TaskListViewController::headRowsThrough(
    const QString& listID, const std::optional<ListSort>& sort, const FilterHead& filter)
{
    const Grouping grouping = model_->grouping();
    if (grouping == Grouping::ungrouped) {
        if (filter.fileType) {
            return drawnHead(plainListReader_->fileTypeHead(listID, sort, *filter.fileType, *filter.files));
        }
        if (filter.files) {
            // Known in the list's own order: in it, the first are the head.
            const qsizetype first = PlainListReader::headRows + 1;
            const QStringList& files = *filter.files;
            return drawnHead(plainListReader_->itemsHead(listID, inOwnOrder(sort) ? files.mid(0, first) : files));
        }
        return drawnHead(plainListReader_->head(listID, sort, filter.kind, filter.keep(), filter.screen()));
    }
    // In sections the bar's choice is kept as the rows are read.
    const HeadKeepIn through = filter.sectionsKeep();
    if (grouping == Grouping::tag) {
        std::optional<std::vector<TaskRecord>> head = tagSectionsHead(model_->store(), listID, sort, through);
        if (!head) {
            return std::nullopt;
        }
        drawnHeadOnly_ = true;
        return finishedRows(upToHeadRows(openRows(std::move(*head), {}), PlainListReader::headRows), 0);
    }
    if (grouping == Grouping::date) {
        const QString today = Store::localDate(model_->clock().now(), 0);
        return drawnHead(plainListReader_->dateSectionsHead(listID, sort, today, through, filter.sectionsScreen()));
    }
    return drawnHead(memberSectionsHead(model_->store(), listID, sort, grouping, model_->clock().now(), filter));
}

std::optional<std::vector<TaskListRow>> TaskListViewController::drawnHead(std::optional<std::vector<TaskRecord>> head)
{
    if (!head) {
        return std::nullopt;
    }
    drawnHeadOnly_ = true;
    return finishedRows(openRows(std::move(*head), {}), 0);
}

std::vector<TaskListRow> TaskListViewController::upToHeadRows(std::vector<Row> rows, std::int64_t tasks)
{
    std::int64_t seen = 0;
    const auto last = std::find_if(rows.begin(), rows.end(), [&](const TaskListRow& row) {
        return row.kind() == TaskListRow::Kind::task && ++seen == tasks;
    });
    if (last != rows.end()) {
        rows.erase(last + 1, rows.end());
    }
    return rows;
}

} // namespace tf::app
