/*
 * Picks the first to-dos of a section of assignees by counting first and then taking the cheaper
 * way. A section within the short bound has all its keys read, sorted and cut, while a longer one
 * is read in the list's order until enough rows are found. Both ways go through the same two
 * helpers, which add each statement to one running count of reads. That count is never reset, so
 * several sections asked of one walk share a single allowance, and once it is spent any further
 * read makes its call give none.
 */
#include "core/store/AssigneeWalk.h"

#include "core/store/IDArray.h"
#include "core/store/SmartListArguments.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"

#include <utility>

namespace tf {

// `h` and `lists` are kept by reference and must outlive the walk. `order_` is built from the
// member `today_`, since the parameter has been moved from by then, so `today_` must stay declared
// before `order_`.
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
    const std::optional<Held> held = heldUpTo(members, shortUpTo);
    if (!held)
        return std::nullopt;
    // Takes all of `members`, not `held->holding`, which is incomplete when the count stopped
    // early.
    if (held->count > shortUpTo)
        return walked(section, members, rows);
    std::optional<std::vector<TaskRecord>> keys = keysOf(held->holding, shortUpTo);
    if (!keys)
        return std::nullopt;
    return first(std::move(*keys), rows);
}

std::optional<std::vector<TaskRecord>> AssigneeWalk::allOf(const QStringList& assignees, std::int64_t upTo)
{
    const std::optional<Held> held = heldUpTo(AssigneeSectionHeads::membersOf({assignees, false}), upTo);
    if (!held || held->count > upTo)
        return std::nullopt;
    return keysOf(held->holding, upTo);
}

// Counted first: a long section's keys would be read only to be left, and a
// member with none needs no read.
std::optional<AssigneeWalk::Held> AssigneeWalk::heldUpTo(const Members& members, std::int64_t upTo)
{
    Held held;
    for (const std::optional<QString>& member : members) {
        // Counts just far enough to tell whether the bound is passed: with `upTo` 2,000 and 1,500
        // held so far, the next member is counted to 501 at most.
        const std::optional<std::int64_t> more = counted(
            StoreStatements::assigneeKeysCount(shape_.list), {{"assignee", member}}, upTo - held.count + 1);
        if (!more)
            return std::nullopt;
        held.count += *more;
        // This member and those after it are missing from `holding` here, so callers check `count`
        // before they use it.
        if (held.count > upTo)
            return held;
        if (*more > 0)
            held.holding.push_back(member);
    }
    return held;
}

std::optional<std::vector<TaskRecord>> AssigneeWalk::keysOf(const Members& members, std::int64_t upTo)
{
    std::vector<TaskRecord> keys;
    for (const std::optional<QString>& member : members) {
        if (!read(StoreStatements::assigneeKeys(shape_.list), {{"assignee", member}}, upTo + 1, keys))
            return std::nullopt;
    }
    return keys;
}

std::vector<TaskRecord> AssigneeWalk::first(std::vector<TaskRecord> keys, std::int64_t rows) const
{
    // Keys arrive member by member, so cutting before the sort would favour the members read
    // first.
    order_.sort(keys);
    if (static_cast<std::int64_t>(keys.size()) > rows)
        keys.resize(static_cast<std::size_t>(rows));
    return keys;
}

sql::Arguments AssigneeWalk::arguments(
    std::initializer_list<std::pair<const char*, sql::Value>> more, std::int64_t upTo, bool overLists) const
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
    return arguments;
}

bool AssigneeWalk::read(const QString& statement, std::initializer_list<std::pair<const char*, sql::Value>> more,
    std::int64_t upTo, std::vector<TaskRecord>& keys, bool overLists)
{
    for (const sql::Row& row : h_.query(statement, arguments(more, upTo, overLists)))
        keys.push_back(SmartListReads::keyOf(row));
    // The read that passes the bound has already appended its rows, so on false the caller drops
    // `keys`.
    return ++reads_ <= readsUpTo;
}

std::optional<std::int64_t> AssigneeWalk::counted(
    const QString& statement, std::initializer_list<std::pair<const char*, sql::Value>> more, std::int64_t upTo)
{
    const std::optional<sql::Value> n = h_.scalar(statement, arguments(more, upTo, true));
    if (++reads_ > readsUpTo)
        return std::nullopt;
    // A missing or non-integer result counts as 0, which leaves the member out of `holding`.
    return n && n->integer() ? *n->integer() : 0;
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
        // The statement's own limit decides which rows come back, and the sort after it can't
        // recover one left out.
        if (!read(StoreStatements::dayListKeysOfAssignees(shape_.list),
                {{"assignees", IDArray(section.assignees).value()}, {"unassigned", unassigned}}, rows, keys))
            return std::nullopt;
        return first(std::move(keys), rows);
    }
    // A list's rows all come before the next list's, so the walk can stop once `rows` are found.
    // Each list costs one read per member: 50 members over 80 lists take 4,000, which with the
    // earlier count passes the bound unless the rows fill sooner.
    for (const QString& list : listsInOrder_) {
        std::vector<TaskRecord> ofList;
        const std::int64_t left = rows - static_cast<std::int64_t>(keys.size());
        for (const std::optional<QString>& member : members) {
            // Each member is read up to the whole of `left`, as one member may hold all the rows
            // still wanted: with 50 asked and 30 found, up to 20 each.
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
