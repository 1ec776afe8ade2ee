#include "core/present/WorkedStatuses.h"

#include "core/present/AgentStore.h"
#include "core/present/AgentsList.h"
#include "core/store/AssigneeSectionHeads.h"
#include "core/store/Store.h"

#include <cmath>

namespace tf::present {

namespace {

QDateTime dayBefore(const QDateTime& now)
{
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
    if (!named || named->size() <= toldUpTo)
        return AssigneeSectionHeads::workedSince(listID, agents, since, upTo, h);
    std::optional<QStringList> told = AssigneeSectionHeads::workedSince(listID, agents, since, toldUpTo, h, 4 * upTo);
    return told ? told : named;
}

bool WorkedStatuses::madeMoreThan(sql::Handle& h, const QStringList& agents, const QDateTime& now, std::int64_t upTo)
{
    return AssigneeSectionHeads::madeSince(agents, dayBefore(now), upTo, h) > upTo;
}

WorkedStatuses WorkedStatuses::of(sql::Handle& h, const QStringList& agents, const QDateTime& now,
    std::vector<TaskRecord> late)
{
    WorkedStatuses out;
    for (const QString& agent : agents) {
        if (const std::optional<UserRecord> user = Store::fetch<UserRecord>(agent, h))
            out.agents_.insert(agent, *user);
    }
    std::erase_if(late,
        [&](const TaskRecord& task) { return !task.assigneeID || !out.agents_.contains(*task.assigneeID); });
    std::vector<const UserRecord*> assignees(late.size());
    for (std::size_t i = 0; i < late.size(); ++i)
        assignees[i] = &*out.agents_.constFind(*late[i].assigneeID);
    const std::vector<std::optional<AgentWork>> works = agentWorks(h, late, assignees);
    for (std::size_t i = 0; i < late.size(); ++i) {
        if (!works[i])
            continue;
        const QString section = AgentsList::section(works[i]->state.status, works[i]->lastActivity, now);
        out.sections_.insert(late[i].id, section);
        if (section == u"working")
            out.working_.push_back(std::move(late[i]));
    }
    return out;
}

std::vector<TaskRecord> WorkedStatuses::takeWorking()
{
    return std::move(working_);
}

QString WorkedStatuses::sectionOf(const TaskRecord& task, sql::Handle& h)
{
    auto told = sections_.constFind(task.id);
    if (told == sections_.cend())
        told = sections_.insert(task.id, sectionRead(task, h));
    return *told;
}

QString WorkedStatuses::sectionOf(const QString& taskID, sql::Handle& h)
{
    if (const auto told = sections_.constFind(taskID); told != sections_.cend())
        return *told;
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
    return works[0] && works[0]->state.status == AgentWorkStatus::working ? QStringLiteral("quiet")
                                                                           : QStringLiteral("queued");
}

} // namespace tf::present
