/*
 * Answers what a record's rules ask about rights, rows and counts, and closes list topics for
 * readers the change cut off. Rights are judged on before(), the access data from ahead of the
 * change. Lists must be watched before rows or memberships go, since closeLostTopics() compares
 * those early readers with fresh ones.
 */
#include "server/records/RecordPush.h"

#include "server/api/ServerContext.h"
#include "server/model/Change.h"
#include "server/model/ListTaskCounts.h"
#include "server/request/ApiFailure.h"
#include "server/store/WireTime.h"

#include "platform/sql/Handle.h"

namespace tf::server {

RecordPush::RecordPush(ApiCall& call, const RecordKind& kind) : call(call), kind(kind) {}

QString RecordPush::now() const
{
    // Formats the request's own time, so stamps made during one push agree.
    return WireTime::format(call.now);
}

bool RecordPush::sees(const StoredRow& row)
{
    return Access::sees(before(), call.h, row, userId());
}

StoredRow RecordPush::visible(const RecordKind& kind, const QString& id)
{
    auto row = store().fetch(kind, id);
    // A hidden row answers like a missing one, so the caller can't learn that the id exists.
    if (!row || !sees(*row))
        throw ApiFailure::notFound();
    return *row;
}

void RecordPush::requireOnList(const QString& listId, Role::Action action)
{
    // Sight is tested before the role: the other way round, a 403 would reveal a list the caller
    // can't see.
    if (!Access::viewsList(before(), listId, userId()))
        throw ApiFailure::notFound();
    if (!Access::can(before(), userId(), listId, action))
        throw ApiFailure::forbidden();
}

void RecordPush::requireOnFolder(const QString& folderId, Role::Action action)
{
    if (!Access::viewsFolder(before(), folderId, userId()))
        throw ApiFailure::notFound();
    auto member = Access::roleOnFolder(before(), userId(), folderId);
    // Seeing the folder without having a role on it ends here too, with 403.
    if (!member || !Role::allows(member->role, action, member->canInvite))
        throw ApiFailure::forbidden();
}

StoredRow RecordPush::readableTask(const QString& taskId)
{
    auto task = store().fetch(RecordKinds::task(), taskId);
    if (!task || !Access::readsList(before(), task->text(QStringLiteral("list_id")), userId()))
        throw ApiFailure::error(404, QStringLiteral("not_found"), QStringLiteral("That to-do isn't there any more"));
    return *task;
}

void RecordPush::requireWriteScope() const
{
    if (!call.caller.hasScope(QStringLiteral("tf:write")))
        throw ApiFailure::forbidden();
}

std::int64_t RecordPush::count(const RecordKind& kind, const QString& column, const QString& value)
{
    // Column names can't be bound as SQL parameters, so only a field the kind knows gets into the
    // statement; others count 0.
    if (!kind.field(column))
        return 0;
    auto n = call.h.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(kind.table, column), {value});
    return n && n->integer() ? *n->integer() : 0;
}

std::int64_t RecordPush::tasksInList(const QString& listId)
{
    if (call.server.taskCounts)
        return call.server.taskCounts->count(call.h, listId);
    return count(RecordKinds::task(), QStringLiteral("list_id"), listId);
}

void RecordPush::watchList(const QString& listId)
{
    // The first snapshot of a list stays, and its readers aren't worked out twice.
    if (!listId.isEmpty() && !watched_.count(listId))
        watched_.emplace(listId, Access::readersOfList(before(), listId));
}

void RecordPush::watchFolder(const QString& folderId)
{
    if (folderId.isEmpty())
        return;
    for (const StoredRow& list : store().where(RecordKinds::list(), QStringLiteral("shared_folder_id"), folderId))
        watchList(list.id);
}

void RecordPush::closeLostTopics(const TopicCloser& close)
{
    if (!close || watched_.empty())
        return;
    // Built anew to read access after the change: with readers {a, b} before and {a} now, only b's
    // topic closes.
    AccessData after(call.h, call.server.access);
    for (const auto& [listId, readers] : watched_) {
        const UserSet now = Access::readersOfList(after, listId);
        for (const QString& user : readers) {
            if (!now.count(user))
                close(user, QStringLiteral("list:") + listId);
        }
    }
}

} // namespace tf::server
