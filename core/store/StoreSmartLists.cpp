#include "core/model/RecordOrder.h"
#include "core/store/DayKey.h"
#include "core/store/Store.h"
#include "core/store/StoreRows.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace tf {

namespace {

struct SmartListInfo {
    SmartList list;
    const char* raw;
    const char* title;
};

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

QStringList idsOf(const std::vector<ListRecord>& lists)
{
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(lists.size()));
    for (const ListRecord& l : lists)
        ids.push_back(l.id);
    return ids;
}

bool wanted(SmartList list, const TaskRecord& t, const QString& me, const QString& today, const QString& tomorrow)
{
    switch (list) {
    case SmartList::Assigned:
        return !t.completed && t.assigneeID == me;
    case SmartList::Starred:
        return !t.completed && t.starred;
    case SmartList::Today:
        return Store::holds(SmartList::Today, t.dueDate, t.completed, today);
    case SmartList::Tomorrow:
        return !t.completed && t.dueDate == tomorrow;
    case SmartList::All:
        return !t.completed;
    case SmartList::Completed:
        return t.completed;
    case SmartList::Agents:
        break;
    }
    return false;
}

// What the date, star, assignee and completion lists filter: every to-do of
// the user's lists, read in three reads (user id, lists, to-dos).
struct Candidates {
    QString me;
    std::vector<ListRecord> lists;
    std::vector<TaskRecord> tasks;
};

Candidates candidates(Store& store)
{
    Candidates c;
    c.me = store.currentUserID().value_or(QString());
    c.lists = store.lists();
    if (c.lists.empty())
        return c;
    c.tasks = store.read([&](sql::Handle& h) {
        return StoreRows::decodeAll<TaskRecord>(
            StoreRows::queryIn(h, QStringLiteral("SELECT * FROM tasks WHERE list_id IN (%1)"), idsOf(c.lists)));
    });
    return c;
}

// Day order: position, then id, whatever the list.
bool dayOrder(const TaskRecord& a, const TaskRecord& b)
{
    if (a.position != b.position)
        return RecordOrder::plainText(a.position, b.position);
    return RecordOrder::plainText(a.id, b.id);
}

// Completion order: no completion time first, then the later time, then the larger id.
bool completionOrder(const TaskRecord& a, const TaskRecord& b)
{
    if (a.completedAt.has_value() != b.completedAt.has_value())
        return !a.completedAt.has_value();
    if (a.completedAt && *a.completedAt != *b.completedAt)
        return RecordOrder::plainText(*b.completedAt, *a.completedAt);
    return RecordOrder::plainText(b.id, a.id);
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
    if (list == SmartList::Today)
        return *dueDate <= today;
    return false;
}

std::vector<TaskRecord> Store::newestCompletedFirst(std::vector<TaskRecord> tasks)
{
    RecordOrder::sort(tasks, completionOrder);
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

std::vector<TaskRecord> Store::smartList(SmartList list, const QString& today)
{
    if (list == SmartList::Agents)
        return agentsList(AgentScope::mine);
    Candidates c = candidates(*this);
    const QString tomorrow = dayAfter(today);
    std::vector<TaskRecord> kept;
    for (TaskRecord& t : c.tasks) {
        if (wanted(list, t, c.me, today, tomorrow))
            kept.push_back(std::move(t));
    }
    if (list == SmartList::Today || list == SmartList::Tomorrow)
        RecordOrder::sort(kept, dayOrder);
    else if (list == SmartList::Completed)
        RecordOrder::sort(kept, completionOrder);
    else
        RecordOrder::sort(kept, RecordOrder::ListOrder(RecordOrder::listOffsets(c.lists)));
    return kept;
}

std::vector<TaskRecord> Store::agentsList(AgentScope scope)
{
    const std::optional<QString> me = currentUserID();
    const std::vector<ListRecord> mine = lists();
    std::vector<UserRecord> agents = read([](sql::Handle& h) {
        return StoreRows::decodeAll<UserRecord>(h.query(QStringLiteral("SELECT * FROM users WHERE kind = 'agent'")));
    });
    if (scope == AgentScope::mine) {
        std::erase_if(agents, [&](const UserRecord& a) { return !me || a.ownerID != me; });
    }
    if (agents.empty() || mine.empty())
        return {};

    QStringList agentIDs;
    for (const UserRecord& a : agents)
        agentIDs.push_back(a.id);
    QSet<QString> visible;
    for (const ListRecord& l : mine)
        visible.insert(l.id);
    std::vector<TaskRecord> assigned = read([&](sql::Handle& h) {
        return StoreRows::decodeAll<TaskRecord>(StoreRows::queryIn(h,
            QStringLiteral("SELECT * FROM tasks WHERE completed = 0 AND assignee_id IN (%1)"), agentIDs));
    });
    // Only the user's lists: the same rows as a second IN list in the query.
    std::erase_if(assigned, [&](const TaskRecord& t) { return !visible.contains(t.listID); });
    RecordOrder::sort(assigned, RecordOrder::ListOrder(RecordOrder::listOffsets(mine)));
    return assigned;
}

std::vector<std::pair<SmartList, std::int64_t>> Store::visibleSmartLists(const QString& today)
{
    // Every list is counted, shown or not; the to-dos are read once for all
    // of them, which counts what filling each list would.
    const Candidates c = candidates(*this);
    const QString tomorrow = dayAfter(today);
    const auto countOf = [&](SmartList list) -> std::int64_t {
        if (list == SmartList::Agents)
            return static_cast<std::int64_t>(agentsList(AgentScope::mine).size());
        return std::count_if(
            c.tasks.begin(), c.tasks.end(), [&](const TaskRecord& t) { return wanted(list, t, c.me, today, tomorrow); });
    };
    std::vector<std::pair<SmartList, std::int64_t>> shown;
    for (SmartList list : allSmartLists()) {
        const std::int64_t count = countOf(list);
        const QString choice = setting(QStringLiteral("smart_list.") + rawValue(list));
        if (choice == QLatin1String("show") || (choice == QLatin1String("auto") && count > 0))
            shown.emplace_back(list, count);
    }
    return shown;
}

std::int64_t Store::badgeCount(const QDateTime& now)
{
    const QString badge = setting(QStringLiteral("badge"));
    if (badge == QLatin1String("off"))
        return 0;
    if (badge == QLatin1String("inbox")) {
        const std::vector<ListRecord> mine = lists();
        const auto inbox = std::find_if(mine.begin(), mine.end(), [](const ListRecord& l) { return l.isInbox; });
        if (inbox == mine.end())
            return 0;
        const std::vector<TaskRecord> inInbox = tasks(inbox->id);
        return std::count_if(inInbox.begin(), inInbox.end(), [](const TaskRecord& t) { return !t.completed; });
    }
    return static_cast<std::int64_t>(smartList(SmartList::Today, localDate(now, 0)).size());
}

std::map<QString, std::int64_t> Store::openCounts()
{
    return read([](sql::Handle& h) {
        return StoreRows::counts(
            h.query(QStringLiteral("SELECT list_id, COUNT(*) AS n FROM tasks WHERE completed = 0 GROUP BY list_id")),
            QStringLiteral("list_id"));
    });
}

std::map<QString, std::int64_t> Store::memberCounts()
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
