#include "app/shell/PlainListWhole.h"

#include "core/model/rules/RecordOrder.h"
#include "core/present/GroupingStore.h"
#include "core/store/Store.h"

#include <QDateTime>
#include <QHash>

#include <exception>
#include <utility>
#include <vector>

namespace tf::app {

namespace {

// Made in place at the end of `contents`: the record is copied once.
TaskRowContent& addBare(std::vector<TaskRowContent>& contents, const TaskRecord& task, const QString& today)
{
    const TaskRowState state(task, PendingCompletions(), QDateTime());
    return contents.emplace_back(task, state, std::nullopt, 0, 0, 0, 0, today, std::nullopt, 0, std::nullopt,
        std::nullopt, std::nullopt);
}

// Pointers into one block: the rows that copy them touch one count.
std::vector<PlainListWhole::Content> pointedAt(std::vector<TaskRowContent> made)
{
    const auto block = std::make_shared<const std::vector<TaskRowContent>>(std::move(made));
    std::vector<PlainListWhole::Content> contents;
    contents.reserve(block->size());
    for (const TaskRowContent& content : *block) {
        contents.emplace_back(block, &content);
    }
    return contents;
}

std::vector<PlainListWhole::Content> bareContents(const SelectionContents::Shown& shown, const QString& today)
{
    std::vector<TaskRowContent> contents;
    contents.reserve(shown.open.size() + shown.done.size());
    for (const std::vector<TaskRecord>* tasks : {&shown.open, &shown.done}) {
        for (const TaskRecord& task : *tasks) {
            addBare(contents, task, today);
        }
    }
    return pointedAt(std::move(contents));
}

// The open to-dos' rows section after section, then the done ones', each
// made straight from its record into a block sized at once.
void groupContents(
    PlainListWhole& whole, const SelectionContents::Shown& shown, sql::Handle& h, Grouping grouping, const QDateTime& now)
{
    std::optional<present::TimedPlaces> sections;
    try {
        sections = present::sectionPlacesAt(h, shown.open, grouping, whole.today, now);
    } catch (const std::exception& error) {
        qWarning("a long list's sections could not be read: %s", error.what());
    }
    if (!sections) {
        return;
    }
    std::size_t rows = shown.done.size();
    for (const present::PlacedSection& section : sections->sections) {
        rows += section.places.size();
    }
    std::vector<TaskRowContent> contents;
    contents.reserve(rows);
    std::vector<PlainListWhole::Section> heads;
    heads.reserve(sections->sections.size());
    for (const present::PlacedSection& section : sections->sections) {
        heads.push_back({section.id, section.title, section.places.size()});
        for (const std::size_t at : section.places) {
            addBare(contents, shown.open[at], whole.today).section = section.id;
        }
    }
    for (const TaskRecord& task : shown.done) {
        addBare(contents, task, whole.today);
    }
    whole.contents = pointedAt(std::move(contents));
    whole.sections = std::move(heads);
    if (grouping == Grouping::status) {
        whole.groupedAt = now;
        whole.turnsAt = sections->turnsAt;
    }
}

} // namespace

void PlainListWhole::shareWith(const PlainListWhole* before)
{
    if (!contents) {
        return;
    }
    places.reserve(static_cast<qsizetype>(contents->size()));
    std::vector<std::size_t> fresh;
    for (std::size_t i = 0; i < contents->size(); ++i) {
        Content& content = (*contents)[i];
        // A to-do in two sections is noted at its first.
        if (!places.contains(content->task.id)) {
            places.insert(content->task.id, i);
        }
        if (const Content* was = before ? before->contentOf(content->task.id) : nullptr; was && **was == *content) {
            content = *was;
        } else {
            fresh.push_back(i);
        }
    }
    if (fresh.size() == contents->size()) {
        return;
    }
    // Only the new contents are kept, in a block of their own: wholes each
    // holding the whole block they were read into would grow with every
    // commit.
    std::vector<TaskRowContent> kept;
    kept.reserve(fresh.size());
    for (const std::size_t i : fresh) {
        kept.push_back(*(*contents)[i]);
    }
    const std::vector<Content> pointed = pointedAt(std::move(kept));
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        (*contents)[fresh[k]] = pointed[k];
    }
}

const PlainListWhole::Content* PlainListWhole::contentOf(const QString& taskID) const
{
    const auto found = places.constFind(taskID);
    return contents && found != places.cend() ? &(*contents)[*found] : nullptr;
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
    const QString& today, Grouping grouping, const QDateTime& now)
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
        {}, std::nullopt, {}};
    // The filter bar amends its counts under any filter.
    whole.tally->index();
    const auto keep = [&](std::vector<TaskRecord> tasks) {
        SelectionContents::Shown shown = SelectionContents::parted(std::move(tasks));
        if (grouping == Grouping::ungrouped) {
            whole.contents = bareContents(shown, today);
        } else {
            groupContents(whole, shown, h, grouping, now);
        }
        whole.tasks = std::make_shared<ShownListTasks>(listID, std::move(shown), std::move(preference));
    };
    if (filter == ItemFilter::all() || !Store::fetch<ListRecord>(listID, h)) {
        keep(std::move(tasks));
        // The pane amends these: its first search costs it no frame.
        if (filter == ItemFilter::all()) {
            whole.tasks->index();
        }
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
    keep(std::move(kept));
    return whole;
}

} // namespace tf::app
