/*
 * Turns the rows of a smart list into finished, shareable row contents. `make` starts from the
 * rows alone, has the sections laid out where a grouping is asked for, then builds one content per
 * place in that order and takes equal ones from an earlier whole. The index filled by `noteAt`
 * along the way is what `placeOf` and `contentLike` later look in. When the layout can't be had,
 * the result keeps its rows but has no contents, and `dressedFor` stays unset.
 */
#include "app/shell/SmartListWhole.h"

#include "core/present/GroupingStore.h"
#include "core/store/Store.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <exception>
#include <numeric>

namespace tf::app {

namespace {

// The to-dos' places in the sections' order, and where each section ends.
struct Laid {
    std::vector<std::size_t> order;
    std::vector<SmartListWhole::Section> sections;
    std::optional<QDateTime> turnsAt;
};

Laid laidOut(const present::TimedPlaces& placed)
{
    Laid laid{{}, {}, placed.turnsAt};
    for (const present::PlacedSection& section : placed.sections) {
        laid.order.insert(laid.order.end(), section.places.begin(), section.places.end());
        // The end is the length of the order so far, so it is exclusive and counts from the start
        // of the list: sections of 2, 0 and 3 places end at 2, 2 and 5.
        laid.sections.push_back({section.id, section.title, laid.order.size()});
    }
    return laid;
}

// True only for 0, 1, 2 and so on up to `count`. With three to-dos, {0, 2, 1} fails on its order
// and {0, 1, 1, 2} on its length, as a to-do in two sections makes the order longer than the list.
bool inReadOrder(const std::vector<std::size_t>& order, std::size_t count)
{
    if (order.size() != count)
        return false;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] != i)
            return false;
    }
    return true;
}

// The sections' layout at `now`, read as `reading` says; none by status
// without a moment, or when the read fails.
std::optional<Laid> sectionsOf(const Store& store, SmartListWhole::Reading reading,
    const std::vector<TaskRecord>& tasks, Grouping grouping, const QString& today, const QDateTime& now)
{
    if (grouping == Grouping::status && !now.isValid())
        return std::nullopt;
    try {
        const auto read = [&](sql::Handle& h) { return present::sectionPlacesAt(h, tasks, grouping, today, now); };
        const std::optional<present::TimedPlaces> placed
            = reading == SmartListWhole::Reading::apart ? store.readApart(read) : store.read(read);
        if (!placed)
            return std::nullopt;
        return laidOut(*placed);
    } catch (const std::exception& error) {
        // The window makes the rows from the to-dos, reading again.
        qWarning("a smart list's sections could not be read apart: %s", error.what());
        return std::nullopt;
    }
}

} // namespace

SmartListWhole SmartListWhole::make(const Store& store, Reading reading, SmartListReads::Rows rows, SmartList list,
    Grouping grouping, const QString& today, const SmartListWhole* before, const QDateTime& now)
{
    SmartListWhole whole = undressed(std::move(rows));
    const std::vector<TaskRecord>& tasks = whole.rows.tasks;
    std::vector<std::size_t> order;
    if (grouping != Grouping::ungrouped) {
        std::optional<Laid> laid = sectionsOf(store, reading, tasks, grouping, today, now);
        if (!laid)
            return whole;
        whole.sections = std::move(laid->sections);
        if (grouping == Grouping::status) {
            whole.groupedAt = now;
            whole.turnsAt = laid->turnsAt;
        }
        // Must be settled before the loop below, since `noteAt` goes by it to decide whether to
        // keep the chain of repeated to-dos.
        whole.reordered = !inReadOrder(laid->order, tasks.size());
        order = std::move(laid->order);
    } else {
        order.resize(tasks.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
    }
    const std::optional<QString> listDay = TaskRowContent::listDayOf(list, today);
    const PendingCompletions none;
    // An earlier whole left undressed has no `dressedFor`, which equals no grouping, so nothing is
    // looked up in it.
    const bool reuses = before && before->dressedFor == grouping;
    whole.contents.reserve(order.size());
    whole.places.reserve(static_cast<qsizetype>(tasks.size()));
    QHash<QString, std::size_t> lastOf;
    std::size_t section = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // A loop and not a single step, because an empty section ends where the one before it
        // does: with ends 2, 2 and 5, place 2 passes over two sections at once.
        while (section < whole.sections.size() && whole.sections[section].end <= i) {
            ++section;
        }
        const TaskRecord& task = tasks[order[i]];
        TaskRowContent content(task, TaskRowState(task, none, QDateTime()), std::nullopt, 0, 0, 0, 0, today,
            std::nullopt, 0, std::nullopt, std::nullopt, listDay);
        // The section is set before `contentLike` compares, so that the content is complete by
        // then.
        if (section < whole.sections.size()) {
            content.section = whole.sections[section].id;
        }
        whole.noteAt(task.id, i, lastOf);
        if (const Content* was = reuses ? before->contentLike(content) : nullptr) {
            whole.contents.push_back(*was);
        } else {
            whole.contents.push_back(std::make_shared<const TaskRowContent>(std::move(content)));
        }
    }
    whole.dressedFor = grouping;
    return whole;
}

SmartListWhole SmartListWhole::undressed(SmartListReads::Rows rows)
{
    // The values go by position, in the order the fields are declared; a field added or moved in
    // the struct has to be matched here.
    return SmartListWhole{std::move(rows), std::nullopt, {}, false, {}, {}, {}, {}, std::nullopt};
}

bool SmartListWhole::standsAt(const QDateTime& now) const
{
    if (dressedFor != Grouping::status) {
        return true;
    }
    // The start counts and the turn does not: grouped at 10:00 and turning at 10:05, the sections
    // stand at 10:04 but no longer at 10:05. A `now` before `groupedAt` fails too.
    return groupedAt <= now && (!turnsAt || now < *turnsAt);
}

// Called once for each place, in rising order, so that `sameNext` grows in step with the contents.
// For a to-do at 1, 4 and 6, `places` keeps 1, `sameNext` leads from 1 to 4 and from 4 to 6, and
// `lastOf` ends at 6.
void SmartListWhole::noteAt(const QString& taskID, std::size_t at, QHash<QString, std::size_t>& lastOf)
{
    if (!reordered) {
        places.insert(taskID, at);
        return;
    }
    sameNext.push_back(noMore);
    const auto last = lastOf.find(taskID);
    if (last == lastOf.end()) {
        places.insert(taskID, at);
        lastOf.insert(taskID, at);
        return;
    }
    sameNext[*last] = at;
    *last = at;
}

const SmartListWhole::Content* SmartListWhole::contentLike(const TaskRowContent& content) const
{
    // Without reordering `sameNext` is empty and must not be indexed, so the walk ends after the
    // first content.
    for (std::optional<std::size_t> at = placeOf(content.task.id); at && *at != noMore;
         at = reordered ? sameNext[*at] : noMore) {
        if (*contents[*at] == content)
            return &contents[*at];
    }
    return nullptr;
}

std::optional<std::size_t> SmartListWhole::placeOf(const QString& id) const
{
    const auto found = places.constFind(id);
    return found == places.cend() ? std::nullopt : std::optional(*found);
}

const SmartListWhole::Section* SmartListWhole::sectionOf(std::size_t at) const
{
    // Finds the first section whose end lies beyond `at`, the same one the loop in `make` arrives
    // at. A place at or past the last end has none.
    const auto found = std::upper_bound(
        sections.begin(), sections.end(), at, [](std::size_t place, const Section& section) { return place < section.end; });
    return found == sections.end() ? nullptr : &*found;
}

} // namespace tf::app
