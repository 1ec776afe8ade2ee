#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/model/records/UserRecord.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tf {

namespace sql {
class Handle;
}

namespace present {

// The status sections at `now` of the open to-dos a list's agents hold,
// where they worked on too many of them to read each one's acts. Work turns
// quiet a day after the agent's last act or the assignment: the to-dos it
// may have been at since are read with their acts, and only those can be
// working. Of the others, a claimed one is quiet, an unclaimed one queued
// unless the agent made something on it since its assignment, which its
// acts tell.
class WorkedStatuses {
public:
    // The ids of the agents' open to-dos they may have been at within the
    // day, of one list or of every list without one: only those can be
    // working. Where they are more than `toldUpTo`, they may come among
    // others the acts of the day name (AssigneeSectionHeads::actedSince),
    // done ones' among them, for a walk to screen with. None where they are
    // too many (`upTo`).
    static std::optional<QStringList> lateOnes(sql::Handle& h, const std::optional<QString>& listID,
        const QStringList& agents, const QDateTime& now, std::int64_t toldUpTo, std::int64_t upTo);
    // Whether the agents made more than `upTo` comments, links and subtasks
    // within the day, done to-dos' too.
    static bool madeMoreThan(sql::Handle& h, const QStringList& agents, const QDateTime& now, std::int64_t upTo);
    // The statuses of `late`, the rows of those ids that the list holds, in
    // its order, and of every other to-do of the agents. Those of `late` are
    // told a step at a time in their order until the working among them fill
    // `rows`; the acts of the rest are read only once one of them is asked
    // about, all together.
    static WorkedStatuses of(sql::Handle& h, const QStringList& agents, const QDateTime& now,
        std::vector<TaskRecord> late, std::int64_t rows);
    // The same where `late` are only the rows' keys, their ids and assignees
    // (AssigneeSectionHeads::workedKeysOfIDs): each step is read whole as it
    // is told, and those never told are never read whole.
    static WorkedStatuses ofKeys(sql::Handle& h, const QStringList& agents, const QDateTime& now,
        std::vector<TaskRecord> lateKeys, std::int64_t rows);
    // Tells the first of `count` to-dos in the list's order a step at a
    // time, `tell(begin, end)` telling those from `begin` to `end` and giving
    // how many of all told so far are working, until those fill `rows`: a
    // screenful and a few at first; then as many as the share of the
    // working so far foretells the rows need, and a quarter more; where none
    // were, three times as many again. How many were told.
    static std::size_t toldInSteps(std::size_t count, std::int64_t rows,
        const std::function<std::size_t(std::size_t begin, std::size_t end)>& tell);

    // The working among those of `late` told, in their order; once.
    std::vector<TaskRecord> takeWorking();
    // "queued", "working" or "quiet", for an open to-do of one of the agents.
    QString sectionOf(const TaskRecord& task, sql::Handle& h);
    // The same by its id, its row read only where it was worked on.
    QString sectionOf(const QString& taskID, sql::Handle& h);

private:
    WorkedStatuses() = default;
    // `of` or, where `keyed`, ofKeys.
    static WorkedStatuses told(sql::Handle& h, const QStringList& agents, const QDateTime& now,
        std::vector<TaskRecord> late, std::int64_t rows, bool keyed);
    // Tells `late`'s, the agents' own, in their order.
    void tell(sql::Handle& h, std::vector<TaskRecord> late);
    // Tells those of `late` not yet told, where `taskID` is one of them.
    void tellRestFor(const QString& taskID, sql::Handle& h);
    QString sectionRead(const TaskRecord& task, sql::Handle& h) const;

    QHash<QString, UserRecord> agents_;
    QDateTime now_;
    std::vector<TaskRecord> working_;
    // Those of `late` not yet told, and their ids.
    std::vector<TaskRecord> untold_;
    QSet<QString> untoldIDs_;
    // Whether `late` came as keys, each read whole as it is told.
    bool keyed_ = false;
    // Every section told so far, by to-do.
    QHash<QString, QString> sections_;
};

} // namespace present
} // namespace tf
