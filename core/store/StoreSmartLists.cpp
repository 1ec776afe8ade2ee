/*
 * Answers questions about smart lists: their names, their to-dos in order and their counts.
 * Reading one first fetches the signed-in user's id and lists, binds them into a statement from
 * StoreStatements and leaves the filtering to SQL. Large reads go through db_.readInParts, where a
 * first step plans the shares and each part then reads its own lists. Rows come back as sorted
 * runs to be merged, counts as maps to be added up. With no lists the smart list statements are
 * not run, and the result is empty or zero.
 */
#include "core/store/DayKey.h"
#include "core/store/ShownSmartLists.h"
#include "core/store/SmartListArguments.h"
#include "core/store/SmartListOrder.h"
#include "core/store/SortedRun.h"
#include "core/store/Store.h"
#include "core/store/StoreRows.h"
#include "core/store/StoreStatements.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <span>
#include <thread>

namespace tf {

namespace {

struct SmartListInfo {
    SmartList list;
    const char* raw;
    const char* title;
};

// Needs an entry for each value passed to info(), which dereferences its search result. The raw
// texts are also the column names that countsOf reads, so a change here must be matched in the
// counts statement.
constexpr SmartListInfo infos[] = {
    {SmartList::Assigned, "assigned", "Assigned to me"},
    {SmartList::Starred, "starred", "Starred"},
    {SmartList::Today, "today", "Today"},
    {SmartList::Tomorrow, "tomorrow", "Tomorrow"},
    {SmartList::Agents, "agents", "Agents"},
    {SmartList::All, "all", "All"},
    {SmartList::Completed, "completed", "Completed"},
};

const SmartListInfo& info(SmartList list)
{
    return *std::find_if(std::begin(infos), std::end(infos), [&](const SmartListInfo& i) { return i.list == list; });
}

// The signed-in user's id (empty text when none) and lists in sidebar order.
struct Mine {
    QString me;
    std::vector<ListRecord> lists;
};

Mine mineOf(sql::Handle& h)
{
    return Mine{Store::meta(QStringLiteral("user_id"), h).value_or(QString()), Store::lists(h)};
}

using Statements = StoreStatements::SmartListStatements;

// The values a smart list's statements may bind besides the lists.
struct Values {
    QString me;
    QString today;
};

sql::Arguments argumentsOf(const QStringList& names, const Values& values, std::span<const ListRecord> lists)
{
    return SmartListArguments::of(names, values.me, values.today, lists);
}

// Only the rows that the statement keeps are read and decoded.
std::vector<TaskRecord> tasksWhere(
    sql::Handle& h, const Statements& statements, const Values& values, std::span<const ListRecord> lists)
{
    if (lists.empty())
        return {};
    return RowCoding::queryAll<TaskRecord>(h, statements.rows, argumentsOf(statements.values, values, lists));
}

std::int64_t countWhere(
    sql::Handle& h, const Statements& statements, const Values& values, const std::vector<ListRecord>& lists)
{
    if (lists.empty())
        return 0;
    const std::optional<sql::Value> n = h.scalar(statements.count, argumentsOf(statements.values, values, lists));
    // A missing or non-integer result counts as zero.
    return n && n->integer() ? *n->integer() : 0;
}

const Statements& statementsFor(Store::AgentScope scope)
{
    return scope == Store::AgentScope::everyone ? StoreStatements::everyonesAgents()
                                                : StoreStatements::smartList(SmartList::Agents);
}

// Every smart list's count over `lists` in one statement, each from its own
// index.
std::map<SmartList, std::int64_t> countsOf(sql::Handle& h, const Values& values, std::span<const ListRecord> lists)
{
    std::map<SmartList, std::int64_t> counts;
    // Each smart list gets a zero first, so the map holds all seven keys even when there are no
    // lists and the statement is skipped.
    for (SmartList list : Store::allSmartLists())
        counts[list] = 0;
    if (lists.empty())
        return counts;
    const std::optional<sql::Row> row = h.queryOne(StoreStatements::smartListCounts(),
        argumentsOf({QStringLiteral("me"), QStringLiteral("today"), QStringLiteral("tomorrow")}, values, lists));
    for (SmartList list : Store::allSmartLists())
        counts[list] = row->integer(Store::rawValue(list));
    return counts;
}

// A large read split by lists runs on several threads, each part reading
// and sorting its share of the lists; a small one stays in one part.
constexpr std::size_t listsPerPart = 32;
constexpr int maxParts = 8;

int partsFor(std::size_t lists)
{
    // hardware_concurrency may return 0 when the number is unknown. Raising it to 1 keeps the
    // upper bound of std::clamp below from falling under its lower bound, which would be undefined
    // behaviour.
    static const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Whole division, so 63 lists give 1 part and 64 give 2; 520 lists give 16, cut to 8 or to the
    // number of cores if that is smaller. Fewer than 32 lists give 0, raised to 1.
    return std::clamp(static_cast<int>(lists / listsPerPart), 1, std::min(maxParts, cores));
}

int partsFor(const Statements& statements, std::size_t lists)
{
    return statements.splitsByList ? partsFor(lists) : 1;
}

// The lists a read splits into `parts` shares, in their order. With more
// than one share each id is kept once: a list held twice (two accepted
// memberships) would otherwise fall in two shares and have its rows read, or
// counted, twice, where one statement over all lists reads them once.
std::vector<ListRecord> listsToShare(const std::vector<ListRecord>& lists, int parts)
{
    if (parts <= 1)
        return lists;
    QSet<QString> seen;
    seen.reserve(static_cast<qsizetype>(lists.size()));
    std::vector<ListRecord> out;
    out.reserve(lists.size());
    for (const ListRecord& l : lists) {
        if (!seen.contains(l.id)) {
            seen.insert(l.id);
            out.push_back(l);
        }
    }
    return out;
}

// The part-th of `parts` shares of listsToShare's lists, in their order.
std::span<const ListRecord> shareOf(const std::vector<ListRecord>& lists, int part, int parts)
{
    // One share ends where the next begins, so no list is skipped or taken twice. 100 lists in 3
    // parts give 0 to 33, 33 to 66 and 66 to 100. The span points into `lists`, which must outlive
    // it.
    const std::size_t begin = lists.size() * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
    const std::size_t end = lists.size() * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
    return std::span<const ListRecord>(lists).subspan(begin, end - begin);
}

} // namespace

const std::array<SmartList, 7>& Store::allSmartLists()
{
    static constexpr std::array<SmartList, 7> all{SmartList::Assigned, SmartList::Starred, SmartList::Today,
        SmartList::Tomorrow, SmartList::Agents, SmartList::All, SmartList::Completed};
    return all;
}

QString Store::rawValue(SmartList list)
{
    return QString::fromLatin1(info(list).raw);
}

std::optional<SmartList> Store::smartListFromRawValue(QStringView raw)
{
    for (const SmartListInfo& i : infos) {
        if (raw == QLatin1String(i.raw))
            return i.list;
    }
    return std::nullopt;
}

QString Store::title(SmartList list)
{
    return QString::fromLatin1(info(list).title);
}

std::optional<QString> Store::dueDate(SmartList list, const QString& today)
{
    if (list == SmartList::Today)
        return today;
    if (list == SmartList::Tomorrow)
        return dayAfter(today);
    return std::nullopt;
}

bool Store::holds(SmartList list, const std::optional<QString>& dueDate, bool completed, const QString& today)
{
    if (!dueDate || completed)
        return false;
    if (list == SmartList::Tomorrow)
        return *dueDate == dayAfter(today);
    // Days are compared as text, which orders keys written as year-month-day by date. With today
    // 2024-03-09, a due date of 2024-03-08 is overdue and held too, while 2024-03-09T08:00 sorts
    // after today and is not.
    if (list == SmartList::Today)
        return *dueDate <= today;
    return false;
}

std::vector<TaskRecord> Store::newestCompletedFirst(std::vector<TaskRecord> tasks)
{
    // No lists are passed, because completed to-dos are ordered by completion time and id, not by
    // list.
    SmartListOrder(SmartList::Completed, {}).sort(tasks);
    return tasks;
}

QString Store::localDate(const QDateTime& instant, std::int64_t days)
{
    return DayKey::localDate(instant, days, QTimeZone::systemTimeZone());
}

QString Store::dayAfter(const QString& key)
{
    return DayKey::dayAfter(key);
}

std::vector<TaskRecord> Store::smartList(SmartList list, const QString& today) const
{
    // Agents has its own path with a scope and no day, so `today` is not used for it.
    if (list == SmartList::Agents)
        return agentsList(AgentScope::mine);
    const Statements& statements = StoreStatements::smartList(list);
    // Filled by the first callback below and only read by the part callbacks, which may run at the
    // same time. They are declared out here because the final merge needs the lists again.
    Mine mine;
    int parts = 1;
    std::vector<ListRecord> shared;
    std::vector<SortedRun<TaskRecord, SmartListOrder::Key>> runs = db_.readInParts(
        [&](sql::Handle& h) {
            mine = mineOf(h);
            parts = partsFor(statements, mine.lists.size());
            shared = listsToShare(mine.lists, parts);
            return parts;
        },
        [&](int part, sql::Handle& h) {
            // Built from all lists and not from the part's share, so that keys made in different
            // parts compare with each other. With 520 lists in 8 parts, the second part starts at
            // list 65 and must not rank it as the first.
            const SmartListOrder order(list, mine.lists);
            return sortedRun(tasksWhere(h, statements, Values{mine.me, today}, shareOf(shared, part, parts)),
                [&](const TaskRecord& t) { return order.keyOf(t); },
                [&](const SmartListOrder::Key& a, const SmartListOrder::Key& b) { return order.less(a, b); });
        });
    const SmartListOrder order(list, mine.lists);
    // On the threads that read the parts, still awake.
    return mergeRuns(
        runs, [&](const SmartListOrder::Key& a, const SmartListOrder::Key& b) { return order.less(a, b); },
        PartThreads::shared());
}

std::vector<TaskRecord> Store::agentsList(AgentScope scope) const
{
    return read([&](sql::Handle& h) {
        const Mine mine = mineOf(h);
        std::vector<TaskRecord> kept = tasksWhere(h, statementsFor(scope), Values{mine.me, {}}, mine.lists);
        SmartListOrder(SmartList::Agents, mine.lists).sort(kept);
        return kept;
    });
}

// Every list is counted, shown or not; many lists are counted in shares on
// several threads.
std::map<Store::SmartList, std::int64_t> Store::smartListCounts(const QString& today) const
{
    Mine mine;
    int parts = 1;
    std::vector<ListRecord> shared;
    const std::vector<std::map<SmartList, std::int64_t>> partCounts = db_.readInParts(
        [&](sql::Handle& h) {
            mine = mineOf(h);
            parts = partsFor(mine.lists.size());
            shared = listsToShare(mine.lists, parts);
            return parts;
        },
        [&](int part, sql::Handle& h) { return countsOf(h, Values{mine.me, today}, shareOf(shared, part, parts)); });
    // The shares have no list in common, so their counts can be added. Each share brings all seven
    // keys, zeros included, and there is at least one share.
    std::map<SmartList, std::int64_t> counts;
    for (const auto& share : partCounts) {
        for (const auto& [list, n] : share)
            counts[list] += n;
    }
    return counts;
}

std::vector<std::pair<SmartList, std::int64_t>> Store::visibleSmartLists(const QString& today) const
{
    return shownSmartLists(*this, smartListCounts(today));
}

std::int64_t Store::badgeCount(const QDateTime& now) const
{
    const QString badge = setting(QStringLiteral("badge"));
    if (badge == QLatin1String("off"))
        return 0;
    return read([&](sql::Handle& h) -> std::int64_t {
        const Mine mine = mineOf(h);
        // Any value other than "off" and "inbox" counts the Today list, overdue to-dos included.
        if (badge != QLatin1String("inbox"))
            return countWhere(h, StoreStatements::smartList(SmartList::Today), Values{mine.me, localDate(now, 0)},
                mine.lists);
        const auto inbox =
            std::find_if(mine.lists.begin(), mine.lists.end(), [](const ListRecord& l) { return l.isInbox; });
        if (inbox == mine.lists.end())
            return 0;
        // COUNT(*) without GROUP BY gives one row even for an empty list, so the result can be
        // dereferenced.
        return h.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM tasks WHERE list_id = ? AND completed = 0"),
                    {inbox->id})
            ->integer(QStringLiteral("n"));
    });
}

// Covers lists the user does not hold as well; a list without open to-dos has no entry.
std::map<QString, std::int64_t> Store::openCounts() const
{
    return read([](sql::Handle& h) {
        return StoreRows::counts(h.query(StoreStatements::openCounts()), QStringLiteral("list_id"));
    });
}

// Counts accepted members per list, leaving out the signed-in user's own agents but not other
// people's. The LEFT JOIN keeps members whose user row is missing. COALESCE is needed for them:
// NOT over NULL is NULL, and WHERE would drop the row.
std::map<QString, std::int64_t> Store::memberCounts() const
{
    const QString me = currentUserID().value_or(QString());
    return read([&](sql::Handle& h) {
        return StoreRows::counts(
            h.query(QStringLiteral(
                        "SELECT m.list_id, COUNT(*) AS n FROM list_memberships m LEFT JOIN users u ON u.id = m.user_id\n"
                        "WHERE m.status = 'accepted' AND NOT (COALESCE(u.kind, '') = 'agent' AND "
                        "COALESCE(u.owner_id, '') = ?)\n"
                        "GROUP BY m.list_id"),
                {me}),
            QStringLiteral("list_id"));
    });
}

} // namespace tf
