/*
 * Sorts the open to-dos of a list's agents into "working", "quiet" and "queued" while reading as
 * few of their acts as it can. `told` keeps the agents found and tells the late to-dos in steps
 * until enough are working, setting the rest aside. `sectionOf` first tells that rest if the to-do
 * asked about is in it, then looks in `sections_`, and only then reads the single to-do, keeping
 * the answer. Sections are thus fixed at the `now_` given at the start.
 */
#include "core/present/WorkedStatuses.h"

#include "core/present/AgentStore.h"
#include "core/present/AgentsList.h"
#include "core/store/AssigneeSectionHeads.h"
#include "core/store/Store.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace tf::present {

namespace {

QDateTime dayBefore(const QDateTime& now)
{
    // `quietAfter` is in seconds and may have a fraction, hence the rounding to whole
    // milliseconds.
    return now.addMSecs(-std::llround(AgentsList::quietAfter * 1000));
}

} // namespace

std::optional<QStringList> WorkedStatuses::lateOnes(sql::Handle& h, const std::optional<QString>& listID,
    const QStringList& agents, const QDateTime& now, std::int64_t toldUpTo, std::int64_t upTo)
{
    const QDateTime since = dayBefore(now);
    // Telling them apart seeks each act's to-do among the worked ones, about
    // a microsecond each. Where the acts name more than toldUpTo, they are
    // told apart only as far as telling whether those are more too: a walk
    // screened by the ids the acts name meets the list's open ones alone all
    // the same.
    std::optional<QStringList> named = AssigneeSectionHeads::actedSince(listID, agents, since, upTo, h);
    // No answer from `actedSince` does not settle it: its ids may include done to-dos and other
    // lists' ones, so they can pass `upTo` while the list's own still fit. `workedSince` then
    // decides by itself.
    if (!named || named->size() <= toldUpTo)
        return AssigneeSectionHeads::workedSince(listID, agents, since, upTo, h);
    // The bound on acts is passed explicitly because it would otherwise follow the smaller
    // `toldUpTo`: with 100 and 1000, acts past 400 would be refused although `actedSince` has just
    // accepted up to 4000.
    std::optional<QStringList> told = AssigneeSectionHeads::workedSince(listID, agents, since, toldUpTo, h, 4 * upTo);
    return told ? told : named;
}

bool WorkedStatuses::madeMoreThan(sql::Handle& h, const QStringList& agents, const QDateTime& now, std::int64_t upTo)
{
    // The count stops soon after passing `upTo`, so it serves for this comparison but is not a
    // total.
    return AssigneeSectionHeads::madeSince(agents, dayBefore(now), upTo, h) > upTo;
}

WorkedStatuses WorkedStatuses::of(sql::Handle& h, const QStringList& agents, const QDateTime& now,
    std::vector<TaskRecord> late, std::int64_t rows)
{
    return told(h, agents, now, std::move(late), rows, false);
}

WorkedStatuses WorkedStatuses::ofKeys(sql::Handle& h, const QStringList& agents, const QDateTime& now,
    std::vector<TaskRecord> lateKeys, std::int64_t rows)
{
    return told(h, agents, now, std::move(lateKeys), rows, true);
}

WorkedStatuses WorkedStatuses::told(sql::Handle& h, const QStringList& agents, const QDateTime& now,
    std::vector<TaskRecord> late, std::int64_t rows, bool keyed)
{
    WorkedStatuses out;
    out.now_ = now;
    out.keyed_ = keyed;
    for (const QString& agent : agents) {
        if (const std::optional<UserRecord> user = Store::fetch<UserRecord>(agent, h))
            out.agents_.insert(agent, *user);
    }
    // `tell` dereferences both the assignee and its entry in `agents_` unchecked, so rows lacking
    // either must go first, including those of agents whose user was not found.
    std::erase_if(late,
        [&](const TaskRecord& task) { return !task.assigneeID || !out.agents_.contains(*task.assigneeID); });
    const std::size_t told = toldInSteps(late.size(), rows, [&](std::size_t begin, std::size_t end) {
        out.tell(h, {std::make_move_iterator(late.begin() + static_cast<std::ptrdiff_t>(begin)),
                        std::make_move_iterator(late.begin() + static_cast<std::ptrdiff_t>(end))});
        return out.working_.size();
    });
    // The steps run on from one another without overlap, so only rows before `told` have been
    // moved from and the remainder is still whole.
    out.untold_.assign(std::make_move_iterator(late.begin() + static_cast<std::ptrdiff_t>(told)),
        std::make_move_iterator(late.end()));
    for (const TaskRecord& task : out.untold_)
        out.untoldIDs_.insert(task.id);
    return out;
}

std::size_t WorkedStatuses::toldInSteps(std::size_t count, std::int64_t rows,
    const std::function<std::size_t(std::size_t begin, std::size_t end)>& tell)
{
    std::size_t told = 0;
    std::size_t working = 0;
    while (told < count && static_cast<std::int64_t>(working) < rows) {
        // With 40 rows wanted, the first step tells 72. If 24 of those work, the 16 missing need
        // 16 * 72 / 24 = 48 more, a quarter on top makes 60, and 32 spare make 92, so the next
        // step ends at 164. If none work, 72 grows to 288. Multiplying before dividing keeps the
        // share from rounding to zero, and the 32 ensures that each such step advances.
        const std::size_t more = told == 0 ? static_cast<std::size_t>(rows) + 32
            : working == 0                 ? 3 * told
                                           : (static_cast<std::size_t>(rows) - working) * told / working * 5 / 4 + 32;
        const std::size_t end = std::min(count, told + more);
        working = tell(told, end);
        told = end;
    }
    return told;
}

void WorkedStatuses::tell(sql::Handle& h, std::vector<TaskRecord> late)
{
    if (keyed_) {
        late = AssigneeSectionHeads::wholeOfKeys(late, h);
        // Only the agents' own are told.
        std::erase_if(late,
            [&](const TaskRecord& task) { return !task.assigneeID || !agents_.contains(*task.assigneeID); });
    }
    std::vector<const UserRecord*> assignees(late.size());
    for (std::size_t i = 0; i < late.size(); ++i)
        assignees[i] = &*agents_.constFind(*late[i].assigneeID);
    const std::vector<std::optional<AgentWork>> works = agentWorks(h, late, assignees);
    for (std::size_t i = 0; i < late.size(); ++i) {
        // A to-do without work gets no entry here; `sectionOf` reads it singly if it is asked
        // about.
        if (!works[i])
            continue;
        const QString section = AgentsList::section(works[i]->state.status, works[i]->lastActivity, now_);
        sections_.insert(late[i].id, section);
        // The row is moved away only after its id has served as the key above.
        if (section == u"working")
            working_.push_back(std::move(late[i]));
    }
}

void WorkedStatuses::tellRestFor(const QString& taskID, sql::Handle& h)
{
    if (!untoldIDs_.contains(taskID))
        return;
    // Emptied before telling, so the rest is told at most once, whichever of its ids is asked
    // about first.
    untoldIDs_.clear();
    tell(h, std::exchange(untold_, {}));
}

std::vector<TaskRecord> WorkedStatuses::takeWorking()
{
    // To-dos told later by `tellRestFor` are added to `working_` too, so take these before asking
    // for sections if only the first steps' ones are wanted.
    return std::exchange(working_, {});
}

QString WorkedStatuses::sectionOf(const TaskRecord& task, sql::Handle& h)
{
    // Has to come before the lookup, as it may fill in this very entry.
    tellRestFor(task.id, h);
    auto told = sections_.constFind(task.id);
    if (told == sections_.cend())
        told = sections_.insert(task.id, sectionRead(task, h));
    return *told;
}

QString WorkedStatuses::sectionOf(const QString& taskID, sql::Handle& h)
{
    tellRestFor(taskID, h);
    if (const auto told = sections_.constFind(taskID); told != sections_.cend())
        return *told;
    // Stands where the to-do was not worked on or its row is not found.
    QString section = QStringLiteral("queued");
    if (AssigneeSectionHeads::isWorked(taskID, h)) {
        if (const std::optional<TaskRecord> task = Store::fetch<TaskRecord>(taskID, h))
            section = sectionRead(*task, h);
    }
    sections_.insert(taskID, section);
    return section;
}

// Not among those of the day: its work, if any, is quiet.
QString WorkedStatuses::sectionRead(const TaskRecord& task, sql::Handle& h) const
{
    if (task.agentClaimed.value_or(false))
        return QStringLiteral("quiet");
    const auto agent = task.assigneeID ? agents_.constFind(*task.assigneeID) : agents_.cend();
    if (agent == agents_.cend() || !AssigneeSectionHeads::isWorked(task.id, h))
        return QStringLiteral("queued");
    const std::vector<std::optional<AgentWork>> works = agentWorks(h, {task}, {&*agent});
    // Even work still under way is quiet here, since the acts of the day would have put the to-do
    // among the late ones.
    return works[0] && works[0]->state.status == AgentWorkStatus::working ? QStringLiteral("quiet")
                                                                           : QStringLiteral("queued");
}

} // namespace tf::present
