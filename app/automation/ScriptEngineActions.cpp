/*
 * Wraps single engine edits as actions to be run later against the SyncEngine they are given. Each
 * action owns its arguments, moved into the closure, so the caller's strings may be gone by then.
 * No body suspends: the edit is made in one go, and an exception from it ends up in the returned
 * task.
 */
#include "app/automation/ScriptEngineActions.h"

#include "core/model/values/Placement.h"
#include "core/model/values/UUIDv7.h"
#include "core/sync/SyncEngine.h"

namespace tf::app::ScriptEngineActions {

AppModel::Action addSubtask(QString taskID, QString title, QDateTime now)
{
    return [taskID = std::move(taskID), title = std::move(title), now = std::move(now)](
               SyncEngine& engine) -> QCoro::Task<void> {
        // Generated inside the action, so each run makes its own id, though the time stays the one
        // captured.
        engine.subtasks().addSubtask(taskID, title, false, Placement::bottom(), UUIDv7::generate(now));
        co_return;
    };
}

AppModel::Action setSetting(QString key, QString value)
{
    return [key = std::move(key), value = std::move(value)](SyncEngine& engine) -> QCoro::Task<void> {
        engine.settings().setSetting(key, value);
        co_return;
    };
}

AppModel::Action acceptInvite(QString membershipID)
{
    return [membershipID = std::move(membershipID)](SyncEngine& engine) -> QCoro::Task<void> {
        engine.memberships().acceptInvite(membershipID);
        co_return;
    };
}

} // namespace tf::app::ScriptEngineActions
