#include "core/store/DayListReads.h"

#include "core/store/RowCoding.h"
#include "core/store/SmartListArguments.h"
#include "core/store/SmartListOrder.h"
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
    return SmartListArguments::of(StoreStatements::smartList(list).values, {}, today, lists);
}

std::vector<TaskRecord> sortedInDayOrder(std::vector<TaskRecord> tasks)
{
    SmartListOrder(SmartList::Today, {}).sort(tasks);
    return tasks;
}

} // namespace

bool isDayList(SmartList list)
{
    return list == SmartList::Today || list == SmartList::Tomorrow;
}

bool before(const TaskRecord& a, const TaskRecord& b)
{
    return SmartListOrder(SmartList::Today, {}).before(a, b);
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
