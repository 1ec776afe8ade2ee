#include "app/shell/PlainListWhole.h"

#include "core/model/rules/RecordOrder.h"
#include "core/present/GroupingStore.h"
#include "core/store/Store.h"
#include "platform/async/PartThreads.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace tf::app {

namespace {

using Content = PlainListWhole::Content;

// A row of the whole: its to-do and, in sections, its section's key.
struct Row {
    const TaskRecord* task;
    const QString* section = nullptr;
};

// How far on a walk of the whole read before looks for a row's to-do
// before looking it up: past the rows that left it since.
constexpr std::size_t lookAhead = 4;

// The content before of a row's to-do, from where the walk of the whole
// before stands: most rows are where they were, or a few rows on where
// some before them left; only one that moved is looked up. The walk goes
// on after it.
const Content* wasOf(const PlainListWhole& before, const QString& taskID, std::size_t& at)
{
    const std::vector<Content>& was = *before.contents;
    for (std::size_t i = at; i < std::min(was.size(), at + lookAhead); ++i) {
        if (was[i]->task.id == taskID) {
            at = i + 1;
            return &was[i];
        }
    }
    const Content* found = before.contentOf(taskID);
    if (found) {
        at = static_cast<std::size_t>(found - was.data()) + 1;
    }
    return found;
}

// Whether a content before is the very one this read would make of the
// row. A whole's contents are all bare, each made of its record, the day
// and its section alone: where those are the same, so is the content.
bool stillHolds(const TaskRowContent& was, const Row& row, const QString& today)
{
    const bool sameSection = row.section ? was.section == *row.section : !was.section;
    return sameSection && was.today == today && was.task == *row.task;
}

// Made in place at the end of `contents`: the record is copied once.
void addBare(std::vector<TaskRowContent>& contents, const Row& row, const QString& today)
{
    const TaskRecord& task = *row.task;
    const TaskRowState state(task, PendingCompletions(), QDateTime());
    TaskRowContent& made = contents.emplace_back(task, state, std::nullopt, 0, 0, 0, 0, today, std::nullopt, 0,
        std::nullopt, std::nullopt, std::nullopt);
    if (row.section) {
        made.section = *row.section;
    }
}

// The rows' contents in order: those of the whole before that still hold,
// shared, and only the others made, into one block sized at once that the
// rows pointing at it share. A block holding contents the whole before
// holds too would stay with every whole read after it.
std::vector<Content> contentsOf(const std::vector<Row>& rows, const PlainListWhole* before, const QString& today)
{
    std::vector<Content> contents;
    contents.reserve(rows.size());
    std::vector<std::size_t> fresh;
    const bool walked = before && before->contents;
    std::size_t at = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Content* was = walked ? wasOf(*before, rows[i].task->id, at) : nullptr;
        if (was && stillHolds(**was, rows[i], today)) {
            contents.push_back(*was);
        } else {
            contents.push_back(nullptr);
            fresh.push_back(i);
        }
    }
    if (fresh.empty()) {
        return contents;
    }
    std::vector<TaskRowContent> made;
    made.reserve(fresh.size());
    for (const std::size_t i : fresh) {
        addBare(made, rows[i], today);
    }
    const auto block = std::make_shared<const std::vector<TaskRowContent>>(std::move(made));
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        contents[fresh[k]] = Content(block, &(*block)[k]);
    }
    return contents;
}

// Where each to-do's first row is: walked from the last row back, so that
// a to-do in two sections is noted at its first.
QHash<QString, std::size_t> placesOf(const std::vector<Content>& contents)
{
    QHash<QString, std::size_t> places;
    places.reserve(static_cast<qsizetype>(contents.size()));
    for (std::size_t i = contents.size(); i-- > 0;) {
        places.insert(contents[i]->task.id, i);
    }
    return places;
}

// The rows of the whole in order, and the sections their keys point into.
struct Rows {
    std::vector<Row> rows;
    std::vector<present::PlacedSection> sections;
};

Rows bareRows(const SelectionContents::Shown& shown)
{
    Rows out;
    out.rows.reserve(shown.open.size() + shown.done.size());
    for (const std::vector<TaskRecord>* tasks : {&shown.open, &shown.done}) {
        for (const TaskRecord& task : *tasks) {
            out.rows.push_back({&task});
        }
    }
    return out;
}

// The open to-dos' rows section after section, then the done ones'; none
// where the sections could not be read.
std::optional<Rows> groupRows(PlainListWhole& whole, const SelectionContents::Shown& shown, sql::Handle& h,
    Grouping grouping, const QDateTime& now)
{
    std::optional<present::TimedPlaces> sections;
    try {
        sections = present::sectionPlacesAt(h, shown.open, grouping, whole.today, now);
    } catch (const std::exception& error) {
        qWarning("a long list's sections could not be read: %s", error.what());
    }
    if (!sections) {
        return std::nullopt;
    }
    std::size_t count = shown.done.size();
    for (const present::PlacedSection& section : sections->sections) {
        count += section.places.size();
    }
    Rows out{{}, std::move(sections->sections)};
    out.rows.reserve(count);
    std::vector<PlainListWhole::Section> heads;
    heads.reserve(out.sections.size());
    for (const present::PlacedSection& section : out.sections) {
        heads.push_back({section.id, section.title, section.places.size()});
        for (const std::size_t at : section.places) {
            out.rows.push_back({&shown.open[at], &section.id});
        }
    }
    for (const TaskRecord& task : shown.done) {
        out.rows.push_back({&task});
    }
    whole.sections = std::move(heads);
    if (grouping == Grouping::status) {
        whole.groupedAt = now;
        whole.turnsAt = sections->turnsAt;
    }
    return out;
}

} // namespace

const PlainListWhole::Content* PlainListWhole::contentOf(const QString& taskID) const
{
    if (!contents) {
        return nullptr;
    }
    std::call_once(places->noted, [&] { places->at = placesOf(*contents); });
    const auto found = places->at.constFind(taskID);
    return found != places->at.cend() ? &(*contents)[*found] : nullptr;
}

std::size_t PlainListWhole::openCount() const
{
    return tasks ? tasks->open().size() : 0;
}

std::size_t PlainListWhole::doneCount() const
{
    return tasks ? tasks->done().size() : 0;
}

SelectionContents::Shown PlainListWhole::records() const
{
    return tasks ? tasks->records() : SelectionContents::Shown();
}

bool PlainListWhole::standsAt(const QDateTime& now) const
{
    if (grouping != Grouping::status || !sections) {
        return true;
    }
    return groupedAt <= now && (!turnsAt || now < *turnsAt);
}

PlainListWhole PlainListWhole::read(sql::Handle& h, const QString& listID, const ItemFilter& filter,
    const QString& today, Grouping grouping, const QDateTime& now, const PlainListWhole* before)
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
    PlainListWhole whole{nullptr, std::make_shared<ItemTally>(tasks, typeOf), std::nullopt, today, std::nullopt, grouping,
        {}, std::nullopt};
    // The rows point at the records, which stay where they are once moved
    // into the list's tasks: while the contents are made of them here, the
    // list's tasks and the filter bar's counts (amended under any filter)
    // are indexed on a part thread. Only this thread uses the handle.
    const auto keep = [&](std::vector<TaskRecord> tasks, bool indexed) {
        SelectionContents::Shown shown = SelectionContents::parted(std::move(tasks));
        const std::optional<Rows> rows
            = grouping == Grouping::ungrouped ? bareRows(shown) : groupRows(whole, shown, h, grouping, now);
        PartThreads::shared().run(2, [&](int part) {
            if (part == 0) {
                if (rows) {
                    whole.contents = contentsOf(rows->rows, before, whole.today);
                }
                return;
            }
            whole.tally->index();
            whole.tasks = std::make_shared<ShownListTasks>(listID, std::move(shown), std::move(preference));
            if (indexed) {
                whole.tasks->index();
            }
        });
    };
    if (filter == ItemFilter::all() || !Store::fetch<ListRecord>(listID, h)) {
        // The pane amends these: its first search costs it no frame.
        keep(std::move(tasks), filter == ItemFilter::all());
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
    keep(std::move(kept), true);
    whole.kept = applied;
    return whole;
}

} // namespace tf::app
