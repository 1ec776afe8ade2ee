#include "core/store/AssigneeWalk.h"

#include "core/store/IDArray.h"
#include "core/store/SmartListArguments.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"

#include <utility>

namespace tf {

AssigneeWalk::AssigneeWalk(sql::Handle& h, const SmartListReads::Shape& shape, QString me,
    const std::vector<ListRecord>& lists, std::vector<QString> listsInOrder, QString today)
    : h_(h), shape_(shape), me_(std::move(me)), lists_(lists), listsInOrder_(std::move(listsInOrder)),
      today_(std::move(today)), order_(shape.list, lists, shape.overdueFirst, today_)
{
}

std::optional<std::vector<TaskRecord>> AssigneeWalk::firstOf(
    const AssigneeSectionHeads::Section& section, std::int64_t rows)
{
    const Members members = AssigneeSectionHeads::membersOf(section);
    std::vector<TaskRecord> keys;
    for (const std::optional<QString>& member : members) {
        if (!read(StoreStatements::assigneeKeys(shape_.list), {{"assignee", member}},
                shortUpTo - static_cast<std::int64_t>(keys.size()) + 1, keys))
            return std::nullopt;
        if (static_cast<std::int64_t>(keys.size()) > shortUpTo)
            return walked(section, members, rows);
    }
    return first(std::move(keys), rows);
}

std::vector<TaskRecord> AssigneeWalk::first(std::vector<TaskRecord> keys, std::int64_t rows) const
{
    order_.sort(keys);
    if (static_cast<std::int64_t>(keys.size()) > rows)
        keys.resize(static_cast<std::size_t>(rows));
    return keys;
}

bool AssigneeWalk::read(const QString& statement, std::initializer_list<std::pair<const char*, sql::Value>> more,
    std::int64_t upTo, std::vector<TaskRecord>& keys, bool overLists)
{
    const QStringList& names = StoreStatements::smartList(shape_.list).values;
    sql::Arguments arguments;
    if (overLists) {
        arguments = SmartListArguments::of(names, me_, today_, lists_);
    } else {
        for (const QString& name : names)
            arguments.add(SmartListArguments::value(name, me_, today_));
    }
    for (const auto& [name, value] : more)
        arguments.add(sql::named(QString::fromLatin1(name), value));
    arguments.add(sql::named(QStringLiteral("rows"), upTo));
    for (const sql::Row& row : h_.query(statement, arguments))
        keys.push_back(SmartListReads::keyOf(row));
    return ++reads_ <= readsUpTo;
}

// A day list off the day order's index, which holds each to-do's assignee;
// a list ordered by the sidebar list by list, each list's share of each
// member off the assignees' index in the list's order.
std::optional<std::vector<TaskRecord>> AssigneeWalk::walked(
    const AssigneeSectionHeads::Section& section, const Members& members, std::int64_t rows)
{
    std::vector<TaskRecord> keys;
    if (shape_.list == SmartList::Today || shape_.list == SmartList::Tomorrow) {
        const std::int64_t unassigned = section.unassigned ? 1 : 0;
        if (!read(StoreStatements::dayListKeysOfAssignees(shape_.list),
                {{"assignees", IDArray(section.assignees).value()}, {"unassigned", unassigned}}, rows, keys))
            return std::nullopt;
        return first(std::move(keys), rows);
    }
    for (const QString& list : listsInOrder_) {
        std::vector<TaskRecord> ofList;
        const std::int64_t left = rows - static_cast<std::int64_t>(keys.size());
        for (const std::optional<QString>& member : members) {
            if (!read(StoreStatements::assigneeKeysOfList(shape_.list), {{"assignee", member}, {"list", list}}, left,
                    ofList, false))
                return std::nullopt;
        }
        for (TaskRecord& key : first(std::move(ofList), left))
            keys.push_back(std::move(key));
        if (static_cast<std::int64_t>(keys.size()) >= rows)
            break;
    }
    return keys;
}

} // namespace tf
