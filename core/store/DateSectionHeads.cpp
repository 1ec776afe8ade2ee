// Each section by due date is a range of the open to-dos' index of due
// dates: its length up to a bound is counted off the index alone. A short
// section is read off that index and sorted; a long one holds enough of the
// list that walking the list's order (its own, by title, newest first or by
// hand) finds its first rows soon.

#include "core/store/DateSectionHeads.h"

#include "core/model/values/Text.h"
#include "core/store/ApartSort.h"
#include "core/store/DayKey.h"
#include "core/store/KeptHeads.h"
#include "core/store/RowCoding.h"
#include "core/store/SectionHeads.h"
#include "core/store/StoreStatements.h"
#include "core/store/TitleHead.h"
#include "platform/sql/Handle.h"
#include "platform/sql/LiveRow.h"

#include <utility>

namespace tf::DateSectionHeads {

namespace {

// Every column of the open to-dos with a due date is in this index, so a
// section of them is read off it alone, where the due dates' index leaves a
// table page to read per row; those without one are in the due dates'.
const QString dated = QStringLiteral("tasks_open_dated_rows");
const QString undated = QStringLiteral("tasks_open_on_list_id_due_date");

int comparedTo(const std::optional<QString>& due, const QString& day)
{
    return Text::compareCodePoints(*due, day);
}

} // namespace

// The due dates compare as the grouping compares them, by their text.
std::vector<Section> sections(const QString& today)
{
    const QString tomorrow = DayKey::dayAfter(today);
    return {
        {QStringLiteral("due_date < ?"), {today},
            [today](const TaskRecord& task) { return task.dueDate && comparedTo(task.dueDate, today) < 0; }, dated},
        {QStringLiteral("due_date = ?"), {today}, [today](const TaskRecord& task) { return task.dueDate == today; },
            dated, true},
        {QStringLiteral("due_date = ?"), {tomorrow},
            [tomorrow](const TaskRecord& task) { return task.dueDate == tomorrow; }, dated, true},
        {QStringLiteral("due_date > ? AND due_date <> ?"), {today, tomorrow},
            [today, tomorrow](const TaskRecord& task) {
                return task.dueDate && comparedTo(task.dueDate, today) > 0 && task.dueDate != tomorrow;
            },
            dated},
        {QStringLiteral("due_date IS NULL"), {}, [](const TaskRecord& task) { return !task.dueDate; }, undated, true},
    };
}

namespace {

sql::Arguments arguments(
    const std::vector<sql::Value>& before, const Section& section, const std::vector<sql::Value>& after)
{
    std::vector<sql::Value> all = before;
    all.insert(all.end(), section.values.begin(), section.values.end());
    all.insert(all.end(), after.begin(), after.end());
    return sql::Arguments(std::move(all));
}

// How many of the list's open to-dos the section holds, counted up to
// `upTo` + 1.
std::int64_t held(const QString& listID, const Section& section, std::int64_t upTo, sql::Handle& h)
{
    return h.queryOne(StoreStatements::openDueCountOfList(section.condition), arguments({listID}, section, {upTo + 1}))
        ->integer(0);
}

// Read in the list's own order; a short section of the rows `sorting`
// holds.
SectionHeads::Section ownReads(const QString& listID, const Section& section, const Section& sorting,
    const RowScreen& screen, sql::Handle& h)
{
    return {
        [&, section](std::int64_t upTo) { return held(listID, section, upTo, h); },
        [&, sorting](std::int64_t wanted) {
            return RowCoding::queryAll<TaskRecord>(h,
                StoreStatements::openDueSortedOfList(sorting.condition, sorting.index),
                arguments({listID}, sorting, {wanted}));
        },
        [&, section](std::int64_t wanted) {
            return RowCoding::queryAll<TaskRecord>(h, StoreStatements::openDueWalkOfList(section.condition),
                arguments({listID, SectionHeads::walkedUpTo}, section, {wanted}));
        },
        SectionHeads::keptWalk(listID, std::nullopt, section.holds, h, screen),
    };
}

// Read by title: a short section's ids and titles off the due dates' index,
// sorted; a long one walked in title order, its due dates read off the
// title indexes.
SectionHeads::Section titleReads(const QString& listID, const Section& section, const Section& sorting,
    const std::optional<RowScreen>& screen, sql::Handle& h)
{
    return {
        [&, section](std::int64_t upTo) { return held(listID, section, upTo, h); },
        [&, sorting](std::int64_t wanted) {
            return TitleHead(listID).sorted(StoreStatements::openDueTitlesOfList(sorting.condition, sorting.index),
                arguments({listID}, sorting, {SectionHeads::sortedUpTo + 1}), static_cast<std::size_t>(wanted), h);
        },
        [&, section](std::int64_t wanted) {
            return TitleHead(listID, section.condition, section.values)
                .walked(static_cast<std::size_t>(wanted), {}, h)
                .value_or(std::vector<TaskRecord>());
        },
        [&, section, screen](std::int64_t wanted, const HeadKeep& filter) {
            return TitleHead(listID, section.condition, section.values)
                .walked(static_cast<std::size_t>(wanted), filter, h, screen);
        },
    };
}

// Read newest first or by hand: a short section placed by its ids off the
// due dates' index, only the rows asked for then read whole; through a
// filter, which keeps what it reads whole, read whole off the index and
// sorted. A long one walked in that order.
SectionHeads::Section apartReads(const QString& listID, const Section& section, const Section& sorting,
    const ApartSort& apart, const RowScreen& screen, bool filtered, sql::Handle& h)
{
    return {
        [&, section](std::int64_t upTo) { return held(listID, section, upTo, h); },
        [&, sorting, filtered](std::int64_t wanted) -> std::optional<std::vector<TaskRecord>> {
            const sql::Arguments values = arguments({listID}, sorting, {SectionHeads::sortedUpTo});
            if (!filtered && apart.placesByID()) {
                QStringList ids;
                h.eachInPlace(StoreStatements::openDueIDsOfList(sorting.condition, sorting.index), values,
                    [&](const sql::LiveRow& row) { ids.append(row.text(0)); });
                return apart.firstByID(listID, ids, wanted, {}, ids.size(), h);
            }
            const QString read = StoreStatements::openDueSortedOfList(sorting.condition, sorting.index);
            return apart.first(RowCoding::queryAll<TaskRecord>(h, read, values), wanted);
        },
        [&, section, screen](std::int64_t wanted) {
            return KeptHeads::head(listID, apart.sort(), wanted, section.holds, h, screen)
                .value_or(std::vector<TaskRecord>());
        },
        SectionHeads::keptWalk(listID, apart.sort(), section.holds, h, screen),
    };
}

} // namespace

std::optional<std::vector<TaskRecord>> head(const QString& listID, const std::optional<ListSort>& sort,
    const QString& today, std::int64_t rows, sql::Handle& h, const HeadKeep& filter,
    const std::optional<RowScreen>& screen)
{
    const bool byTitle = sort && sort->sort == QStringLiteral("alpha");
    const std::optional<ApartSort> apart = byTitle ? std::nullopt : ApartSort::of(sort, h);
    std::vector<SectionHeads::Section> reads;
    for (const Section& section : sections(today)) {
        // Through the filter's screen a long section's walk, and a short
        // one's read whole, decode only the section's rows meeting it; by
        // title the walk holds the section's condition itself.
        const std::optional<RowScreen> walking
            = screen ? std::optional(screen->alsoWhere(section.condition, section.values)) : std::nullopt;
        const Section sorting = filter && walking
            ? Section{walking->condition(), walking->values(), section.holds, section.index}
            : section;
        // Else the walks decode only the section's rows all the same.
        const RowScreen walked = walking.value_or(RowScreen::where(section.condition, section.values));
        reads.push_back(byTitle ? titleReads(listID, section, sorting, screen, h)
                : apart         ? apartReads(listID, section, sorting, *apart, walked, static_cast<bool>(filter), h)
                                : ownReads(listID, section, sorting, walked, h));
    }
    return SectionHeads::head(rows, reads, filter);
}

} // namespace tf::DateSectionHeads
