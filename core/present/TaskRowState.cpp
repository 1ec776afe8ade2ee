/*
 * Works out from a record, the pending completions and a given moment how a to-do's checkbox
 * looks, what a tap on it does and how that command is titled.
 */
#include "core/present/TaskRowState.h"

#include <QCoreApplication>

namespace tf {

CompletionTap completionTap(const TaskRecord& task, const PendingCompletions& pending, const QDateTime& now)
{
    if (task.kind() != TaskRecord::Kind::todo)
        return CompletionTap::notATodo;
    // Tested before the pending completions, so a record already completed reopens even if an
    // entry for it is still active.
    if (task.completed)
        return CompletionTap::reopen;
    if (pending.contains(task.id, now))
        return CompletionTap::cancel;
    return CompletionTap::complete;
}

QString actionTitle(CompletionTap tap)
{
    switch (tap) {
    case CompletionTap::complete:
        return QCoreApplication::translate("TaskRowState", "Complete");
    case CompletionTap::cancel:
        return QCoreApplication::translate("TaskRowState", "Undo Complete");
    case CompletionTap::reopen:
        return QCoreApplication::translate("TaskRowState", "Reopen");
    case CompletionTap::notATodo:
        break;
    }
    return QString();
}

TaskRowState::TaskRowState(const TaskRecord& task, const PendingCompletions& pending, const QDateTime& now)
    : completing(!task.completed && pending.contains(task.id, now))
    , tap(completionTap(task, pending, now))
{
    // completing already excludes completed records, so at most one of the two is true.
    checked = task.completed || completing;
    struck = checked;
    showsDue = !checked;
}

} // namespace tf
