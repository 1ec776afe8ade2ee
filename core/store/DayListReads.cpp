#include "core/store/DayListReads.h"

#include "core/model/values/JSONValue.h"
#include "core/store/PlainKey.h"
#include "core/store/RowCoding.h"
#include "core/store/SortedRun.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"

#include <optional>

namespace tf::DayListReads {

namespace {

// The day list's bindings over the user's lists; none without a list.
std::optional<sql::Arguments> argumentsOf(sql::Handle& h, SmartList list, const QString& today)
{
    const std::vector<ListRecord> lists = Store::lists(h);
    if (lists.empty())
        return std::nullopt;
    JSONValue::Array ids;
    ids.reserve(lists.size());
    for (const ListRecord& l : lists)
        ids.emplace_back(l.id);
    sql::Arguments arguments{sql::named(QStringLiteral("lists"), QString::fromUtf8(JSONValue(std::move(ids)).serialize()))};
    if (list == SmartList::Today)
        arguments.add(sql::named(QStringLiteral("today"), today));
    else
        arguments.add(sql::named(QStringLiteral("tomorrow"), Store::dayAfter(today)));
    return arguments;
}

// Keys composed once for the sort, as the store's own read sorts.
struct DayPlace {
    PlainKey position;
    PlainKey id;
};

DayPlace dayPlace(const TaskRecord& t)
{
    return {PlainKey(t.position), PlainKey(t.id)};
}

bool placeFirst(const DayPlace& a, const DayPlace& b)
{
    if (const int positions = a.position.compare(b.position))
        return positions < 0;
    return a.id.compare(b.id) < 0;
}

std::vector<TaskRecord> sortedInDayOrder(std::vector<TaskRecord> tasks)
{
    sortByKeys(tasks, dayPlace, placeFirst);
    return tasks;
}

} // namespace

bool isDayList(SmartList list)
{
    return list == SmartList::Today || list == SmartList::Tomorrow;
}

bool before(const TaskRecord& a, const TaskRecord& b)
{
    return placeFirst(dayPlace(a), dayPlace(b));
}

// SQLite orders the keys by their bytes, the list by their plain text: for
// the keys that order keys are made of the two agree, and the head is put in
// the list's own order all the same.
std::vector<TaskRecord> head(sql::Handle& h, SmartList list, const QString& today, std::int64_t rows)
{
    std::optional<sql::Arguments> arguments = argumentsOf(h, list, today);
    if (!arguments || rows <= 0)
        return {};
    arguments->add(sql::named(QStringLiteral("rows"), rows));
    return sortedInDayOrder(RowCoding::queryAll<TaskRecord>(h, StoreStatements::dayListHead(list), *arguments));
}

std::vector<TaskRecord> whole(sql::Handle& h, SmartList list, const QString& today)
{
    const std::optional<sql::Arguments> arguments = argumentsOf(h, list, today);
    if (!arguments)
        return {};
    return sortedInDayOrder(RowCoding::queryAll<TaskRecord>(h, StoreStatements::smartList(list).rows, *arguments));
}

} // namespace tf::DayListReads
