/*
 * Brings a deleted task back with its deletion group and replies with the changes of that commit.
 * The id registry first tells unknown, live and deleted ids apart; for a deleted one the tombstone
 * supplies the list whose rights are checked. These checks come before restoreGroup, so a refused
 * request restores nothing.
 */
#include "server/handlers/TaskRestore.h"

#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/model/Change.h"
#include "server/model/IdRegistry.h"
#include "server/model/Tombstones.h"
#include "server/records/RecordPush.h"
#include "server/request/ApiFailure.h"

namespace tf::server::TaskRestore {

namespace {

JSONValue noChanges()
{
    return JSONValue::object({{QStringLiteral("changes"), JSONValue::Array{}}});
}

} // namespace

JSONValue run(ApiCall& call)
{
    const QString taskId = call.arg(0);
    RecordPush push(call, RecordKinds::task());
    auto entry = IdRegistry::lookup(call.h, taskId);
    if (!entry || entry->type != RecordKinds::task().type)
        throw ApiFailure::notFound();
    if (!entry->deleted) {
        // The visibility check runs for a live task too, before the empty reply is given.
        push.visible(RecordKinds::task(), taskId);
        return noChanges();
    }
    auto task = Tombstones::find(call.h, taskId);
    if (!task)
        throw ApiFailure::notFound();
    const QString listId = task->text("list_id");
    // The list may itself be gone by now, which leaves the task no place to return to.
    if (!push.store().fetch(RecordKinds::list(), listId))
        throw ApiFailure::notFound();
    push.requireWriteScope();
    push.requireOnList(listId, Role::Action::WriteTasks);
    if (!Tombstones::restoreGroup(call.h, call.change(), *task))
        throw ApiFailure::notFound();
    return JSONValue::object({{QStringLiteral("changes"), call.commit().changes}});
}

} // namespace tf::server::TaskRestore
