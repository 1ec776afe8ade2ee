#include "core/store/SmartListReads.h"

#include "core/model/rules/RecordOrder.h"
#include "core/store/AssigneeWalk.h"
#include "core/store/DateSectionHeads.h"
#include "core/store/IDArray.h"
#include "core/store/RowCoding.h"
#include "core/store/SmartListArguments.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"

#include <QStringList>

#include <iterator>
#include <utility>

namespace tf::SmartListReads {

namespace {

SmartListOrder orderOf(const Shape& shape, const Mine& mine, const QString& today)
{
    return SmartListOrder(shape.list, mine.lists, shape.overdueFirst, today);
}

void append(std::vector<TaskRecord>& to, std::vector<TaskRecord> more)
{
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// At most `rows` rows of one statement over the user's lists.
std::vector<TaskRecord> upTo(sql::Handle& h, const QString& statement, const QStringList& names, const Mine& mine,
    const QString& today, std::int64_t rows)
{
    sql::Arguments arguments = SmartListArguments::of(names, mine.me, today, mine.lists);
    arguments.add(sql::named(QStringLiteral("rows"), rows));
    return RowCoding::queryAll<TaskRecord>(h, statement, arguments);
}

// Two statements in turn, the second for what the first leaves of `rows`:
// the sections of an order that two index walks give one after the other.
std::vector<TaskRecord> inTurn(sql::Handle& h, const QString& first, const QString& second, const QStringList& names,
    const Mine& mine, const QString& today, std::int64_t rows)
{
    std::vector<TaskRecord> out = upTo(h, first, names, mine, today, rows);
    if (const auto left = rows - static_cast<std::int64_t>(out.size()); left > 0)
        append(out, upTo(h, second, names, mine, today, left));
    return out;
}

// List by list in the sidebar's order, each list's rows in its own order,
// until the rows asked for are read: the lists below are never touched.
std::vector<TaskRecord> listByList(sql::Handle& h, SmartList list, const Mine& mine, const QString& today, std::int64_t rows)
{
    const QStringList& names = StoreStatements::smartList(list).values;
    std::vector<TaskRecord> out;
    for (const QString& id : listsInOrder(mine.lists)) {
        const auto left = rows - static_cast<std::int64_t>(out.size());
        if (left <= 0)
            break;
        sql::Arguments arguments{sql::named(QStringLiteral("list"), id), sql::named(QStringLiteral("rows"), left)};
        for (const QString& name : names)
            arguments.add(SmartListArguments::value(name, mine.me, today));
        append(out, RowCoding::queryAll<TaskRecord>(h, StoreStatements::listHead(list), arguments));
    }
    return out;
}

std::vector<TaskRecord> headRows(sql::Handle& h, const Shape& shape, const Mine& mine, const QString& today, std::int64_t rows)
{
    switch (shape.list) {
    case SmartList::Today:
        if (shape.overdueFirst)
            return inTurn(h, StoreStatements::overdueHead(), StoreStatements::dueTodayHead(),
                {QStringLiteral("today")}, mine, today, rows);
        [[fallthrough]];
    case SmartList::Tomorrow:
        return upTo(h, StoreStatements::dayListHead(shape.list), StoreStatements::smartList(shape.list).values, mine,
            today, rows);
    case SmartList::Completed:
        return inTurn(h, StoreStatements::completedUntimedHead(), StoreStatements::completedTimedHead(), {}, mine,
            today, rows);
    case SmartList::Assigned:
    case SmartList::Starred:
    case SmartList::All:
        return listByList(h, shape.list, mine, today, rows);
    case SmartList::Agents:
        break;
    }
    return {};
}

// The to-dos of the ids, in their order.
std::vector<TaskRecord> tasksOf(sql::Handle& h, const IDArray& ids)
{
    if (ids.isEmpty())
        return {};
    return RowCoding::queryAllInPlaces<TaskRecord>(h, StoreStatements::tasksOfIDs(), {ids.value()});
}

// Adds the keys' ids, while the ids are fewer than `rows`.
void addUpTo(IDArray& ids, const std::vector<TaskRecord>& keys, std::int64_t rows)
{
    for (std::size_t i = 0; i < keys.size() && ids.size() < rows; ++i)
        ids.add(keys[i].id);
}

const StoreStatements::SmartListStatements& statementsOf(const Shape& shape)
{
    if (shape.list == SmartList::Agents && shape.everyonesAgents)
        return StoreStatements::everyonesAgents();
    return StoreStatements::smartList(shape.list);
}

} // namespace

Mine mineOf(sql::Handle& h)
{
    return Mine{Store::meta(QStringLiteral("user_id"), h).value_or(QString()), Store::lists(h)};
}

// Each list once, by its offset in the order, as RecordOrder::listOffsets
// gives it.
std::vector<QString> listsInOrder(const std::vector<ListRecord>& lists)
{
    const RecordOrder::ListOffsets offsets = RecordOrder::listOffsets(lists);
    std::vector<QString> ids;
    ids.reserve(lists.size());
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (offsets.value(lists[i].id) == static_cast<std::int64_t>(i))
            ids.push_back(lists[i].id);
    }
    return ids;
}

bool hasHead(SmartList list)
{
    return list != SmartList::Agents;
}

// SQLite orders the keys by their bytes, the list by their plain text: for
// the keys that order keys and ids are made of the two agree, and the head
// is put in the list's own order all the same.
Rows head(sql::Handle& h, const Mine& mine, Shape shape, const QString& today, std::int64_t rows)
{
    Rows out{{}, orderOf(shape, mine, today)};
    if (mine.lists.empty() || rows <= 0 || !hasHead(shape.list))
        return out;
    out.tasks = headRows(h, shape, mine, today, rows);
    out.order.sort(out.tasks);
    return out;
}

Rows whole(sql::Handle& h, const Mine& mine, Shape shape, const QString& today)
{
    Rows out{{}, orderOf(shape, mine, today)};
    if (mine.lists.empty())
        return out;
    const StoreStatements::SmartListStatements& statements = statementsOf(shape);
    out.tasks = RowCoding::queryAll<TaskRecord>(
        h, statements.rows, SmartListArguments::of(statements.values, mine.me, today, mine.lists));
    out.order.sort(out.tasks);
    return out;
}

TaskRecord keyOf(const sql::Row& row)
{
    TaskRecord key;
    key.id = row.text(0);
    key.listID = row.text(1);
    key.position = row.text(2);
    return key;
}

std::optional<Rows> assigneesHead(sql::Handle& h, const Mine& mine, Shape shape, const QString& today,
    const std::vector<AssigneeSectionHeads::Section>& sections, std::int64_t rows, const QSet<QString>& passedOver,
    const std::function<bool(const QString& id)>& keeps)
{
    if (!hasHead(shape.list) || shape.list == SmartList::Completed)
        return std::nullopt;
    Rows out{{}, orderOf(shape, mine, today)};
    if (mine.lists.empty() || rows <= 0)
        return out;
    AssigneeWalk walk(h, shape, mine.me, mine.lists, listsInOrder(mine.lists), today);
    const auto kept = [&](const QString& id) { return !passedOver.contains(id) && (!keeps || keeps(id)); };
    IDArray ids;
    for (const AssigneeSectionHeads::Section& section : sections) {
        // Keys are read off the index alone, so those passed over cost
        // little; their rows are never read. Where `keeps` passes over some
        // more, the section's walk asks for twice as many, until it holds
        // no more.
        std::vector<QString> found;
        for (std::int64_t asked = rows - ids.size() + passedOver.size();; asked *= 2) {
            const std::optional<std::vector<TaskRecord>> keys = walk.firstOf(section, asked);
            if (!keys)
                return std::nullopt;
            found.clear();
            for (auto key = keys->begin(); key != keys->end() && ids.size() + std::ssize(found) < rows; ++key) {
                if (kept(key->id))
                    found.push_back(key->id);
            }
            if (ids.size() + std::ssize(found) >= rows || std::ssize(*keys) < asked || !keeps)
                break;
        }
        for (const QString& id : found)
            ids.add(id);
        if (ids.size() >= rows)
            break;
    }
    out.tasks = tasksOf(h, ids);
    return out;
}

std::optional<Rows> ofAssignees(sql::Handle& h, const Mine& mine, Shape shape, const QString& today,
    const QStringList& assignees, std::int64_t upTo)
{
    if (!hasHead(shape.list) || shape.list == SmartList::Completed)
        return std::nullopt;
    Rows out{{}, orderOf(shape, mine, today)};
    if (mine.lists.empty() || assignees.isEmpty())
        return out;
    AssigneeWalk walk(h, shape, mine.me, mine.lists, listsInOrder(mine.lists), today);
    const std::optional<std::vector<TaskRecord>> keys = walk.allOf(assignees, upTo);
    if (!keys)
        return std::nullopt;
    IDArray ids;
    for (const TaskRecord& key : *keys)
        ids.add(key.id);
    out.tasks = tasksOf(h, ids);
    // Sorted whole: Today by date's order compares the due dates too.
    out.order.sort(out.tasks);
    return out;
}

std::optional<Rows> markedOfAssignees(sql::Handle& h, const Mine& mine, Shape shape, const QString& today,
    const QStringList& assignees, std::int64_t upTo)
{
    if (!hasHead(shape.list) || shape.list == SmartList::Completed)
        return std::nullopt;
    if (mine.lists.empty() || assignees.isEmpty())
        return ofRows(h, mine, shape, today, {});
    const std::optional<std::vector<std::int64_t>> rows
        = AssigneeSectionHeads::markedRows(std::nullopt, assignees, upTo, h);
    if (!rows)
        return std::nullopt;
    return ofRows(h, mine, shape, today, *rows);
}

namespace {

// The list's to-dos among those `kept` names (:ids or :rowids), read by
// `statement`, in its order; none asked where `none`.
Rows ofKept(sql::Handle& h, const Mine& mine, Shape shape, const QString& today, const QString& statement,
    sql::Named kept, bool none)
{
    Rows out{{}, orderOf(shape, mine, today)};
    if (mine.lists.empty() || none)
        return out;
    sql::Arguments arguments
        = SmartListArguments::of(StoreStatements::smartList(shape.list).values, mine.me, today, mine.lists);
    arguments.add(std::move(kept));
    out.tasks = RowCoding::queryAll<TaskRecord>(h, statement, arguments);
    out.order.sort(out.tasks);
    return out;
}

} // namespace

Rows ofIDs(sql::Handle& h, const Mine& mine, Shape shape, const QString& today, const QStringList& ids)
{
    return ofKept(h, mine, shape, today, StoreStatements::smartListOfIDs(shape.list),
        sql::named(QStringLiteral("ids"), IDArray(ids).value()), ids.isEmpty());
}

std::optional<Rows> markedKeysOfAssignees(
    sql::Handle& h, const Mine& mine, const QStringList& assignees, std::int64_t upTo)
{
    Rows out{{}, orderOf(Shape{SmartList::All}, mine, QString())};
    if (mine.lists.empty() || assignees.isEmpty())
        return out;
    std::optional<std::vector<TaskRecord>> keys = AssigneeSectionHeads::markedKeys(std::nullopt, assignees, upTo, h);
    if (!keys)
        return std::nullopt;
    QSet<QString> lists;
    for (const ListRecord& list : mine.lists)
        lists.insert(list.id);
    std::erase_if(*keys, [&](const TaskRecord& key) { return !lists.contains(key.listID); });
    out.tasks = std::move(*keys);
    out.order.sort(out.tasks);
    return out;
}

Rows workedKeysOfIDs(sql::Handle& h, const Mine& mine, const QStringList& ids)
{
    Rows out{{}, orderOf(Shape{SmartList::All}, mine, QString())};
    QStringList lists;
    for (const ListRecord& list : mine.lists)
        lists.push_back(list.id);
    out.tasks = AssigneeSectionHeads::workedKeysOfIDs(ids, lists, h);
    out.order.sort(out.tasks);
    return out;
}

Rows ofRows(sql::Handle& h, const Mine& mine, Shape shape, const QString& today, const std::vector<std::int64_t>& rows)
{
    return ofKept(h, mine, shape, today, StoreStatements::smartListOfRows(shape.list),
        sql::named(QStringLiteral("rowids"), IDArray::ofRowIDs(rows)), rows.empty());
}

namespace {

// A list of more day list to-dos than this is walked in the day list's
// order rather than read whole and sorted; no head takes more reads.
constexpr std::int64_t shortListUpTo = 2'000;
constexpr std::int64_t listReadsUpTo = 4'000;

// A list's keys of a section: read in no order and sorted where they are
// few, else walked in the list's order up to `left`. `read(inOrder, rows)`
// reads them; each read is counted.
template <class Read>
std::vector<TaskRecord> sortedOrWalked(
    const Read& read, const SmartListOrder& order, std::int64_t left, std::int64_t& reads)
{
    std::vector<TaskRecord> keys = read(false, shortListUpTo + 1);
    ++reads;
    if (static_cast<std::int64_t>(keys.size()) > shortListUpTo) {
        keys = read(true, left);
        ++reads;
    } else {
        order.sort(keys);
    }
    return keys;
}

// One list's keys of a statement: the smart list's values by name, then
// `more` for the statement's "?".
std::vector<TaskRecord> listKeys(sql::Handle& h, const QString& statement, const Shape& shape, const Mine& mine,
    const QString& today, const QString& listID, std::int64_t rows, const std::vector<sql::Value>& more = {})
{
    sql::Arguments arguments{sql::named(QStringLiteral("list"), listID), sql::named(QStringLiteral("rows"), rows)};
    for (const QString& name : StoreStatements::smartList(shape.list).values)
        arguments.add(SmartListArguments::value(name, mine.me, today));
    for (const sql::Value& value : more)
        arguments.add(value);
    std::vector<TaskRecord> keys;
    for (const sql::Row& row : h.query(statement, arguments))
        keys.push_back(keyOf(row));
    return keys;
}

} // namespace

std::optional<Rows> listsHead(sql::Handle& h, const Mine& mine, Shape shape, const QString& today, std::int64_t rows)
{
    if (shape.list != SmartList::Today && shape.list != SmartList::Tomorrow)
        return std::nullopt;
    Rows out{{}, orderOf(Shape{shape.list}, mine, today)};
    if (mine.lists.empty() || rows <= 0)
        return out;
    IDArray ids;
    std::int64_t reads = 0;
    for (const QString& list : listsInOrder(mine.lists)) {
        const std::int64_t left = rows - ids.size();
        if (left <= 0)
            break;
        const auto read = [&](bool inOrder, std::int64_t upTo) {
            const QString& statement = inOrder ? StoreStatements::dayListKeysOfListInOrder(shape.list)
                                               : StoreStatements::dayListKeysOfList(shape.list);
            return listKeys(h, statement, shape, mine, today, list, upTo);
        };
        const std::vector<TaskRecord> keys = sortedOrWalked(read, out.order, left, reads);
        if (reads > listReadsUpTo)
            return std::nullopt;
        addUpTo(ids, keys, rows);
    }
    out.tasks = tasksOf(h, ids);
    return out;
}

std::optional<Rows> datesHead(sql::Handle& h, const Mine& mine, Shape shape, const QString& today, std::int64_t rows,
    const std::optional<QStringList>& assignees)
{
    if (shape.list != SmartList::Assigned && shape.list != SmartList::Starred && shape.list != SmartList::All)
        return std::nullopt;
    Rows out{{}, orderOf(shape, mine, today)};
    if (mine.lists.empty() || rows <= 0)
        return out;
    const std::vector<QString> lists = listsInOrder(mine.lists);
    IDArray ids;
    std::int64_t reads = 0;
    for (DateSectionHeads::Section section : DateSectionHeads::sections(today)) {
        // Both indexes the keys are read off hold the assignee.
        if (assignees) {
            section.condition += QStringLiteral(" AND assignee_id IN (SELECT value FROM json_each(?))");
            section.values.emplace_back(IDArray(*assignees).value());
        }
        const QString read = StoreStatements::dateSectionKeysOfList(shape.list, section.condition, section.ofOneDay);
        const QString walk = StoreStatements::dateSectionKeysOfListInOrder(shape.list, section.condition);
        for (const QString& list : lists) {
            const std::int64_t left = rows - ids.size();
            if (left <= 0)
                break;
            const auto keysOf = [&](bool inOrder, std::int64_t upTo) {
                return listKeys(h, inOrder ? walk : read, shape, mine, today, list, upTo, section.values);
            };
            // A section of one day is read in the list's order off the index
            // it is read from.
            std::vector<TaskRecord> keys;
            if (section.ofOneDay) {
                keys = listKeys(h, read, shape, mine, today, list, left, section.values);
                ++reads;
            } else {
                keys = sortedOrWalked(keysOf, out.order, left, reads);
            }
            if (reads > listReadsUpTo)
                return std::nullopt;
            addUpTo(ids, keys, rows);
        }
    }
    out.tasks = tasksOf(h, ids);
    return out;
}

std::optional<Rows> wholeIfShort(
    sql::Handle& h, const Mine& mine, Shape shape, const QString& today, std::int64_t rows)
{
    if (hasHead(shape.list)) {
        Rows out = head(h, mine, shape, today, rows + 1);
        if (static_cast<std::int64_t>(out.tasks.size()) > rows)
            return std::nullopt;
        return out;
    }
    if (!mine.lists.empty()) {
        sql::Arguments arguments
            = SmartListArguments::of(statementsOf(shape).values, mine.me, today, mine.lists);
        arguments.add(sql::named(QStringLiteral("rows"), rows + 1));
        const std::optional<sql::Value> n = h.scalar(StoreStatements::agentsUpTo(shape.everyonesAgents), arguments);
        if (n && n->integer() && *n->integer() > rows)
            return std::nullopt;
    }
    return whole(h, mine, shape, today);
}

} // namespace tf::SmartListReads
