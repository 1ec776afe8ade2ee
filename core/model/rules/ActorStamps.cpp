/*
 * Compares an edited to-do with its stored version and rewrites the assigner and completer when
 * the assignee or the completed state has changed.
 */
#include "core/model/rules/ActorStamps.h"

namespace tf::ActorStamps {

namespace {

void stampAssignment(TaskRecord& edited, const TaskRecord& old, const QString& actingUserID)
{
    // An unchanged assignee keeps the assigner the edit carries; a new one leaves assignedAt as
    // edited.
    if (edited.assigneeID) {
        if (edited.assigneeID != old.assigneeID)
            edited.assignedByID = actingUserID;
    } else if (old.assigneeID) {
        edited.assignedByID.reset();
        edited.assignedAt.reset();
    }
}

void stampCompletion(TaskRecord& edited, const TaskRecord& old, const QString& actingUserID)
{
    // Without this return, a later title edit would credit its author with the completion.
    if (edited.completed == old.completed)
        return;
    if (edited.completed)
        edited.completedByID = actingUserID;
    else
        edited.completedByID.reset();
}

} // namespace

TaskRecord stampingActor(TaskRecord edited, const TaskRecord& old, const QString& actingUserID)
{
    stampAssignment(edited, old, actingUserID);
    stampCompletion(edited, old, actingUserID);
    return edited;
}

} // namespace tf::ActorStamps
