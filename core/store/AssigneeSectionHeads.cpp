// A section of assignees is a few ranges of the open to-dos' index of
// assignees, one per assignee: its length up to a bound is counted off the
// index alone. A short section's first rows are read off those ranges and
// merged in the list's order; a long one holds enough of the list that
// walking the list's order finds its first rows soon. Newest first, by
// title or by hand, a short section is read whole and sorted, a long one
// walked in that order.

#include "core/store/AssigneeSectionHeads.h"

#include "core/store/ApartSort.h"
#include "core/store/IDArray.h"
#include "core/store/KeptHeads.h"
#include "core/store/OwnOrder.h"
#include "core/store/RowCoding.h"
#include "core/store/ScreenedWalk.h"
#include "core/store/SectionHeads.h"
#include "core/store/SmartListReads.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"
#include "platform/sql/LiveRow.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <utility>

namespace tf::AssigneeSectionHeads {

namespace {

// The least assignee of an open to-do from the given one on (`>=`), or
// past it (`>`), wherever the to-do is listed.
QString nextAssignee(const char* comparison)
{
    return QStringLiteral("SELECT assignee_id FROM tasks INDEXED BY tasks_open_on_assignee_id "
                          "WHERE completed = 0 AND assignee_id %1 ? ORDER BY assignee_id LIMIT 1")
        .arg(QLatin1String(comparison));
}

const QString& assigneeHoldsOpenOfList()
{
    static const QString text = QStringLiteral("SELECT 1 FROM tasks INDEXED BY tasks_open_on_assignee_id "
                                               "WHERE assignee_id = ? AND list_id = ? AND completed = 0 LIMIT 1");
    return text;
}

// An assignee's, or with null nobody's, open to-dos of the list: counted up
// to a bound, and the first of them in the list's order.
const QString& openCountOfAssignee()
{
    static const QString text = QStringLiteral(
        "SELECT count(*) FROM (SELECT 1 FROM tasks INDEXED BY tasks_open_on_assignee_id "
        "WHERE assignee_id IS ? AND list_id = ? AND completed = 0 LIMIT ?)");
    return text;
}

// Of those meeting `screen` alone, where given (its ?s bound before the
// limit's).
QString openHeadOfAssignee(const std::optional<RowScreen>& screen)
{
    return QStringLiteral("SELECT * FROM tasks INDEXED BY tasks_open_on_assignee_id "
                          "WHERE assignee_id IS ? AND list_id = ? AND completed = 0 %1"
                          "ORDER BY position, id LIMIT ?")
        .arg(screen ? QStringLiteral("AND %1 ").arg(screen->condition()) : QString());
}

// An assignee's, or with null nobody's, open to-dos of the list past a place
// of its own order (position, then id), in that order.
const QString& openOfAssigneeFrom()
{
    static const QString text = QStringLiteral(
        "SELECT * FROM tasks INDEXED BY tasks_open_on_assignee_id WHERE assignee_id IS ? AND list_id = ? AND "
        "completed = 0 AND (position, id) > (?, ?) ORDER BY position, id LIMIT ?");
    return text;
}

// The first ?5 of the section among the first ?2 open to-dos of the list ?1:
// assigned to one of the JSON array ?3, or to nobody when ?4.
const QString& openWalkOfAssignees()
{
    static const QString text = QStringLiteral(
        "SELECT * FROM (SELECT * FROM tasks WHERE list_id = ?1 AND completed = 0 ORDER BY position, id LIMIT ?2) "
        "WHERE assignee_id IN (SELECT value FROM json_each(?3)) OR (?4 AND assignee_id IS NULL) LIMIT ?5");
    return text;
}

// The first ?4 open to-dos of the list ?1 among its first ?2 but those of
// the JSON array ?3.
const QString& openWalkPassingOver()
{
    static const QString text = QStringLiteral(
        "SELECT * FROM (SELECT * FROM tasks WHERE list_id = ?1 AND completed = 0 ORDER BY position, id LIMIT ?2) "
        "WHERE id NOT IN (SELECT value FROM json_each(?3)) LIMIT ?4");
    return text;
}

std::int64_t heldUpTo(const QString& listID, const std::vector<std::optional<QString>>& members, std::int64_t bound,
    sql::Handle& h)
{
    std::int64_t held = 0;
    for (const std::optional<QString>& member : members) {
        held += h.queryOne(openCountOfAssignee(), {member, listID, bound + 1 - held})->integer(0);
        if (held > bound)
            break;
    }
    return held;
}

// The section's first `rows` in the list's own order; through a filter,
// those meeting its `screen` alone.
std::vector<TaskRecord> sortedFirst(const QString& listID, const std::vector<std::optional<QString>>& members,
    std::int64_t rows, sql::Handle& h, const std::optional<RowScreen>& screen = std::nullopt)
{
    const QString text = openHeadOfAssignee(screen);
    std::vector<TaskRecord> first;
    for (const std::optional<QString>& member : members) {
        std::vector<sql::Value> arguments{member, listID};
        if (screen)
            arguments.insert(arguments.end(), screen->values().begin(), screen->values().end());
        arguments.emplace_back(rows);
        for (TaskRecord& task : RowCoding::queryAll<TaskRecord>(h, text, sql::Arguments(std::move(arguments))))
            first.push_back(std::move(task));
    }
    std::sort(first.begin(), first.end(), inStoreOrder);
    if (static_cast<std::int64_t>(first.size()) > rows)
        first.resize(static_cast<std::size_t>(rows));
    return first;
}

std::vector<TaskRecord> walkedFirst(const QString& listID, const Section& section, std::int64_t rows, sql::Handle& h)
{
    return RowCoding::queryAll<TaskRecord>(h, openWalkOfAssignees(),
        {listID, SectionHeads::walkedUpTo, IDArray(section.assignees).value(), section.unassigned, rows});
}

// One member's to-dos read in turn, a batch at a time, past the last one
// taken.
struct MemberRun {
    std::optional<QString> member;
    std::vector<TaskRecord> batch;
    std::size_t at = 0;
    bool ended = false;
    QString position;
    QString id;
};

// A long section's first `rows` that `filter` keeps, in the list's own
// order: its members' to-dos read off the assignees' index a batch at a time
// and merged, no other to-do's row read. Fewer where it holds no more; none
// past walkedUpTo rows read.
std::optional<std::vector<TaskRecord>> keptOffAssignees(const QString& listID,
    const std::vector<std::optional<QString>>& members, std::int64_t rows, const HeadKeep& filter, sql::Handle& h)
{
    constexpr std::int64_t batch = 128;
    std::int64_t read = 0;
    const auto next = [&](MemberRun& run) {
        if (run.at < run.batch.size() || run.ended)
            return;
        run.batch = RowCoding::queryAll<TaskRecord>(
            h, openOfAssigneeFrom(), {run.member, listID, run.position, run.id, batch});
        run.at = 0;
        read += static_cast<std::int64_t>(run.batch.size());
        run.ended = static_cast<std::int64_t>(run.batch.size()) < batch;
    };
    std::vector<MemberRun> runs;
    for (const std::optional<QString>& member : members) {
        MemberRun run;
        run.member = member;
        runs.push_back(std::move(run));
    }
    std::vector<TaskRecord> out;
    while (static_cast<std::int64_t>(out.size()) < rows) {
        MemberRun* least = nullptr;
        for (MemberRun& run : runs) {
            next(run);
            if (run.at < run.batch.size() && (!least || inStoreOrder(run.batch[run.at], least->batch[least->at])))
                least = &run;
        }
        if (!least)
            break;
        if (read > SectionHeads::walkedUpTo)
            return std::nullopt;
        TaskRecord& task = least->batch[least->at++];
        least->position = task.position;
        least->id = task.id;
        if (filter(task))
            out.push_back(std::move(task));
    }
    return out;
}

// The section's condition told by SQLite, and the filter's screen if any.
RowScreen screenOf(const Section& section, const std::optional<RowScreen>& screen)
{
    const RowScreen held = RowScreen::ofAssignees(section.assignees, section.unassigned);
    return screen ? screen->alsoMeeting(held) : held;
}

// The condition of a to-do read.
HeadKeep holds(const Section& section)
{
    return [assignees = QSet<QString>(section.assignees.begin(), section.assignees.end()),
               unassigned = section.unassigned](const TaskRecord& task) {
        return task.assigneeID ? assignees.contains(*task.assigneeID) : unassigned;
    };
}

// A long section's kept walk in the list's own order through `screen`. A
// section of one member walks its range of the assignees' index, which holds
// the ids: through a screen of ids it passes over the member's other rows
// unread, and over none of the rest of the list. A section of more members
// walks the list, passing over rows undecoded.
SectionHeads::Section::Kept screenedKeptWalk(
    const QString& listID, const Section& section, const RowScreen& screen, sql::Handle& h)
{
    const std::vector<std::optional<QString>> members = membersOf(section);
    if (members.size() != 1)
        return SectionHeads::keptWalk(listID, std::nullopt, holds(section), h, screenOf(section, screen));
    return [&h, listID, member = members.front(), screen](std::int64_t rows, const HeadKeep& filter) {
        return ScreenedWalk(StoreStatements::screenedOpenOfAssigneeFrom(screen), listID, screen, filter, {member})
            .walk(h, static_cast<std::size_t>(rows));
    };
}

// Newest first, by title or by hand: a short section is read whole and
// sorted, a long one found by walking that order.
SectionHeads::Section sortedReads(const QString& listID, const ApartSort& apart, const Section& section,
    const std::optional<RowScreen>& screen, const std::optional<RowScreen>& sorting, sql::Handle& h)
{
    const std::vector<std::optional<QString>> members = membersOf(section);
    const HeadKeep held = holds(section);
    // The walks decode only the section's own rows.
    const RowScreen own = screenOf(section, screen);
    return {
        [&, members](std::int64_t upTo) { return heldUpTo(listID, members, upTo, h); },
        [&, members, sorting](std::int64_t wanted) {
            return apart.first(sortedFirst(listID, members, SectionHeads::sortedUpTo, h, sorting), wanted);
        },
        [&, held, own](std::int64_t wanted) {
            return KeptHeads::head(listID, apart.sort(), wanted, held, h, own).value_or(std::vector<TaskRecord>());
        },
        SectionHeads::keptWalk(listID, apart.sort(), held, h, own),
    };
}

} // namespace

namespace {

// One seek of the index past each assignee, however many to-dos each holds.
QStringList assigneesWhere(const std::function<bool(const QString& assignee)>& holds, sql::Handle& h)
{
    QStringList held;
    std::optional<sql::Row> next = h.queryOne(nextAssignee(">="), {QString()});
    while (next) {
        const QString assignee = next->text(QStringLiteral("assignee_id"));
        if (holds(assignee))
            held.push_back(assignee);
        next = h.queryOne(nextAssignee(">"), {assignee});
    }
    return held;
}

} // namespace

std::vector<std::optional<QString>> membersOf(const Section& section)
{
    std::vector<std::optional<QString>> members(section.assignees.begin(), section.assignees.end());
    if (section.unassigned)
        members.emplace_back(std::nullopt);
    return members;
}

QStringList openAssignees(const QString& listID, sql::Handle& h)
{
    return assigneesWhere(
        [&](const QString& assignee) { return h.queryOne(assigneeHoldsOpenOfList(), {assignee, listID}).has_value(); },
        h);
}

QStringList everyOpenAssignee(sql::Handle& h)
{
    return assigneesWhere([](const QString&) { return true; }, h);
}

std::optional<std::vector<TaskRecord>> markedOfAssignees(
    const QString& listID, const QStringList& assignees, std::int64_t upTo, sql::Handle& h)
{
    if (assignees.isEmpty())
        return std::vector<TaskRecord>();
    const std::optional<std::vector<std::int64_t>> rows = markedRows(listID, assignees, upTo, h);
    if (!rows)
        return std::nullopt;
    std::vector<TaskRecord> out = tasksOfRows(*rows, h);
    std::sort(out.begin(), out.end(), inStoreOrder);
    return out;
}

namespace {

// :assignees, :rows one past `upTo`, and :list where there is one.
sql::Arguments assigneesBound(const std::optional<QString>& listID, const QStringList& assignees, std::int64_t upTo)
{
    sql::Arguments arguments{sql::named(QStringLiteral("assignees"), IDArray(assignees).value()),
        sql::named(QStringLiteral("rows"), upTo + 1)};
    if (listID)
        arguments.add(sql::named(QStringLiteral("list"), *listID));
    return arguments;
}

} // namespace

std::optional<std::vector<TaskRecord>> markedKeys(
    const std::optional<QString>& listID, const QStringList& assignees, std::int64_t upTo, sql::Handle& h)
{
    if (assignees.isEmpty())
        return std::vector<TaskRecord>();
    const sql::Arguments arguments = assigneesBound(listID, assignees, upTo);
    if (h.queryOne(StoreStatements::workedCountUpTo(listID.has_value()), arguments)->integer(0) > upTo)
        return std::nullopt;
    std::vector<TaskRecord> out;
    for (const sql::Row& row : h.query(StoreStatements::workedKeys(listID.has_value()), arguments))
        out.push_back(workedKeyOf(row));
    return out;
}

TaskRecord workedKeyOf(const sql::Row& row)
{
    TaskRecord key = SmartListReads::keyOf(row);
    key.assigneeID = row.text(3);
    return key;
}

std::vector<TaskRecord> workedKeysOfIDs(const QStringList& ids, const QStringList& listIDs, sql::Handle& h)
{
    std::vector<TaskRecord> out;
    if (ids.isEmpty() || listIDs.isEmpty())
        return out;
    const sql::Arguments arguments{sql::named(QStringLiteral("ids"), IDArray(ids).value()),
        sql::named(QStringLiteral("lists"), IDArray(listIDs).value())};
    for (const sql::Row& row : h.query(StoreStatements::workedKeysOfIDs(), arguments))
        out.push_back(workedKeyOf(row));
    return out;
}

std::optional<std::vector<std::int64_t>> markedRows(
    const std::optional<QString>& listID, const QStringList& assignees, std::int64_t upTo, sql::Handle& h)
{
    const sql::Arguments arguments = assigneesBound(listID, assignees, upTo);
    // Counted first off the worked to-dos' index: reading them finds each
    // one's row, which past the bound is spent for nothing.
    if (h.queryOne(StoreStatements::workedCountUpTo(listID.has_value()), arguments)->integer(0) > upTo)
        return std::nullopt;
    std::vector<std::int64_t> out;
    for (const sql::Row& row : h.query(StoreStatements::workedRows(listID.has_value()), arguments))
        out.push_back(row.integer(0));
    // In the table's order, its pages are read each once, in turn.
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

// `at` in the form of madeAtKey.
QString madeAtOf(const QDateTime& at)
{
    return QStringLiteral("%1").arg(std::max<qint64>(at.toMSecsSinceEpoch(), 0), 12, 16, QLatin1Char('0')).toUpper();
}

// Adds the ids of `statement`'s rows to `ids`, which may give one more than
// once; false, and read no further, once they hold more than `upTo`.
bool idsUpTo(const QString& statement, const sql::Arguments& arguments, std::int64_t upTo, QSet<QString>& ids,
    sql::Handle& h)
{
    h.eachInPlaceWhile(statement, arguments, [&](const sql::LiveRow& row) {
        ids.insert(row.text(0));
        return ids.size() <= upTo;
    });
    return ids.size() <= upTo;
}

// The statements' arguments of the acts since `since` and of the claimed
// assigned since, of `listID` where there is one.
struct SinceArguments {
    sql::Arguments acted;
    sql::Arguments assigned;
};

SinceArguments sinceArguments(const std::optional<QString>& listID, const QStringList& assignees,
    const QDateTime& since, std::int64_t upTo)
{
    // Whole seconds, as the assignments' times are read.
    const QString assignedSince = since.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString held = IDArray(assignees).value();
    SinceArguments out{
        {sql::named(QStringLiteral("assignees"), held), sql::named(QStringLiteral("since"), madeAtOf(since))},
        {sql::named(QStringLiteral("assignees"), held), sql::named(QStringLiteral("rows"), upTo + 1),
            sql::named(QStringLiteral("since"), assignedSince)}};
    if (listID)
        out.assigned.add(sql::named(QStringLiteral("list"), *listID));
    return out;
}

// The acts of the day may be mostly on done to-dos or in other lists: those
// read are no more than a few times the ids kept.
bool actsFew(const QStringList& assignees, const QDateTime& since, std::int64_t actsUpTo, sql::Handle& h)
{
    return madeSince(assignees, since, actsUpTo, h) <= actsUpTo;
}

} // namespace

std::optional<QStringList> workedSince(const std::optional<QString>& listID, const QStringList& assignees,
    const QDateTime& since, std::int64_t upTo, sql::Handle& h, std::optional<std::int64_t> actsUpTo)
{
    if (assignees.isEmpty())
        return QStringList();
    if (!actsFew(assignees, since, actsUpTo.value_or(4 * upTo), h))
        return std::nullopt;
    SinceArguments arguments = sinceArguments(listID, assignees, since, upTo);
    if (listID)
        arguments.acted.add(sql::named(QStringLiteral("list"), *listID));
    QSet<QString> ids;
    if (!idsUpTo(StoreStatements::workedSince(listID.has_value()), arguments.acted, upTo, ids, h)
        || !idsUpTo(StoreStatements::claimedAssignedSince(listID.has_value()), arguments.assigned, upTo, ids, h))
        return std::nullopt;
    return QStringList(ids.begin(), ids.end());
}

std::optional<QStringList> actedSince(const std::optional<QString>& listID, const QStringList& assignees,
    const QDateTime& since, std::int64_t upTo, sql::Handle& h)
{
    if (assignees.isEmpty())
        return QStringList();
    if (!actsFew(assignees, since, 4 * upTo, h))
        return std::nullopt;
    const SinceArguments arguments = sinceArguments(listID, assignees, since, upTo);
    QSet<QString> ids;
    if (!idsUpTo(StoreStatements::actedSince(), arguments.acted, upTo, ids, h)
        || !idsUpTo(StoreStatements::claimedAssignedSince(listID.has_value()), arguments.assigned, upTo, ids, h))
        return std::nullopt;
    return QStringList(ids.begin(), ids.end());
}

std::int64_t madeSince(const QStringList& assignees, const QDateTime& since, std::int64_t upTo, sql::Handle& h)
{
    const QString held = IDArray(assignees).value();
    const QString from = madeAtOf(since);
    std::int64_t made = 0;
    for (int table = 0; table < std::ssize(StoreStatements::actTables()) && made <= upTo; ++table) {
        const sql::Arguments arguments{sql::named(QStringLiteral("assignees"), held),
            sql::named(QStringLiteral("rows"), upTo + 1 - made), sql::named(QStringLiteral("since"), from)};
        made += h.queryOne(StoreStatements::madeCountUpTo(table), arguments)->integer(0);
    }
    return made;
}

bool isWorked(const QString& taskID, sql::Handle& h)
{
    return h.queryOne(StoreStatements::isWorked(), {taskID}).has_value();
}

std::optional<Unclaimed> unclaimedOf(
    const std::optional<QString>& listID, const QStringList& assignees, std::int64_t upTo, sql::Handle& h)
{
    const sql::Arguments arguments = assigneesBound(listID, assignees, upTo);
    // Counted first, as most agents leave far more unclaimed than the bound.
    if (h.queryOne(StoreStatements::unclaimedCountUpTo(listID.has_value()), arguments)->integer(0) > upTo)
        return std::nullopt;
    Unclaimed out;
    h.eachInPlace(StoreStatements::unclaimedRows(listID.has_value()), arguments, [&](const sql::LiveRow& row) {
        out.rows.push_back(row.integer(0));
        out.ids.push_back(row.text(1));
    });
    // Read in the table's order, their pages are read each once, in turn:
    // looked up by id, those few rows all over the table cost nearly twice
    // as much.
    std::sort(out.rows.begin(), out.rows.end());
    return out;
}

std::vector<TaskRecord> tasksOfRows(const std::vector<std::int64_t>& rows, sql::Handle& h)
{
    return RowCoding::queryAllInPlaces<TaskRecord>(h, StoreStatements::tasksOfRowIDs(), {IDArray::ofRowIDs(rows)});
}

std::vector<TaskRecord> wholeOfKeys(const std::vector<TaskRecord>& keys, sql::Handle& h)
{
    IDArray ids;
    for (const TaskRecord& key : keys)
        ids.add(key.id);
    return RowCoding::queryAllInPlaces<TaskRecord>(h, StoreStatements::tasksOfIDs(), {ids.value()});
}

std::vector<TaskRecord> openHeadPassingOver(
    const QString& listID, const QStringList& passedOver, std::int64_t rows, sql::Handle& h)
{
    // However many it passes over, they are among the first rows it walks.
    return RowCoding::queryAll<TaskRecord>(
        h, openWalkPassingOver(), {listID, rows + passedOver.size(), IDArray(passedOver).value(), rows});
}

std::optional<std::vector<TaskRecord>> head(const QString& listID, const std::optional<ListSort>& sort,
    const std::vector<Section>& sections, std::int64_t rows, sql::Handle& h, const HeadKeep& filter,
    const std::optional<RowScreen>& screen)
{
    const std::optional<ApartSort> apart = ApartSort::of(sort, h);
    // A short section read whole through a filter decodes only the rows
    // meeting its screen.
    const std::optional<RowScreen> sorting = filter ? screen : std::nullopt;
    std::vector<SectionHeads::Section> reads;
    for (const Section& section : sections) {
        if (apart) {
            reads.push_back(sortedReads(listID, *apart, section, screen, sorting, h));
            continue;
        }
        std::vector<std::optional<QString>> members = membersOf(section);
        reads.push_back({
            [&, members](std::int64_t upTo) { return heldUpTo(listID, members, upTo, h); },
            [&, members](std::int64_t wanted) { return sortedFirst(listID, members, wanted, h, sorting); },
            [&, section](std::int64_t wanted) { return walkedFirst(listID, section, wanted, h); },
            screen ? screenedKeptWalk(listID, section, *screen, h)
                   : [&, members](std::int64_t wanted, const HeadKeep& kept) {
                         return keptOffAssignees(listID, members, wanted, kept, h);
                     },
        });
    }
    return SectionHeads::head(rows, reads, filter);
}

} // namespace tf::AssigneeSectionHeads
