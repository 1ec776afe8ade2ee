// Each section by due date is a range of the open to-dos' index of due
// dates: its length up to a bound is counted off the index alone. A short
// section is read off that index and sorted; a long one holds enough of the
// list that walking the list's order finds its first rows soon.

#include "core/store/DateSectionHeads.h"

#include "core/store/DayKey.h"
#include "core/store/OwnOrder.h"
#include "core/store/RowCoding.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"

#include <utility>

namespace tf::DateSectionHeads {

namespace {

// A section of no more to-dos is sorted whole; one of more is at least this
// share of the list's 100,000, so the walk meets a screenful of it well
// within its bound.
constexpr std::int64_t sortedUpTo = 2000;
constexpr std::int64_t walkedUpTo = 5000;

struct Section {
    QString condition;
    std::vector<sql::Value> values;
};

// In the sections' order; the due dates compare as the grouping compares
// them, by their text.
std::vector<Section> sectionsFor(const QString& today)
{
    const QString tomorrow = DayKey::dayAfter(today);
    return {
        {QStringLiteral("due_date < ?"), {today}},
        {QStringLiteral("due_date = ?"), {today}},
        {QStringLiteral("due_date = ?"), {tomorrow}},
        {QStringLiteral("due_date > ? AND due_date <> ?"), {today, tomorrow}},
        {QStringLiteral("due_date IS NULL"), {}},
    };
}

sql::Arguments arguments(
    const std::vector<sql::Value>& before, const Section& section, const std::vector<sql::Value>& after)
{
    std::vector<sql::Value> all = before;
    all.insert(all.end(), section.values.begin(), section.values.end());
    all.insert(all.end(), after.begin(), after.end());
    return sql::Arguments(std::move(all));
}

} // namespace

std::optional<std::vector<TaskRecord>> head(const QString& listID, const std::optional<ListSort>& sort,
    const QString& today, std::int64_t rows, sql::Handle& h)
{
    if (!inOwnOrder(sort))
        return std::nullopt;
    std::vector<TaskRecord> head;
    for (const Section& section : sectionsFor(today)) {
        const auto left = rows - static_cast<std::int64_t>(head.size());
        if (left <= 0)
            break;
        const std::int64_t held
            = h.queryOne(StoreStatements::openDueCountOfList(section.condition),
                   arguments({listID}, section, {sortedUpTo + 1}))->integer(0);
        if (held == 0)
            continue;
        std::vector<TaskRecord> first;
        if (held <= sortedUpTo) {
            first = RowCoding::queryAll<TaskRecord>(
                h, StoreStatements::openDueSortedOfList(section.condition), arguments({listID}, section, {left}));
        } else {
            first = RowCoding::queryAll<TaskRecord>(h, StoreStatements::openDueWalkOfList(section.condition),
                arguments({listID, walkedUpTo}, section, {left}));
            if (static_cast<std::int64_t>(first.size()) < left)
                return std::nullopt;
        }
        for (TaskRecord& task : first)
            head.push_back(std::move(task));
    }
    return head;
}

} // namespace tf::DateSectionHeads
