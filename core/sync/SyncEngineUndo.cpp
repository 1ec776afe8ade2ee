/*
 * Takes back a deleted task, from the local undo log if the store can do it alone and otherwise
 * through the server. Both undoDelete overloads pick a log entry and pass it to restoreUndo, which
 * tries the store, waits for the network lock, tries the store again and only then sends the
 * request. An error thrown on the way leaves before the clean-up at the end.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/RequestPath.h"
#include "core/store/Store.h"

namespace tf {

namespace {

bool restoreUndoLocally(Store& store, const UndoEntry& entry)
{
    return store.write([&](sql::Handle& h) { return Store::restoreLocally(entry.taskID, entry.seq, entry.task, h); });
}

} // namespace

QCoro::Task<std::optional<TaskRecord>> SyncEngine::undoDelete()
{
    QCoro::Task<std::optional<TaskRecord>> restoring = restoreUndo(store_->newestUndo());
    co_return co_await std::move(restoring);
}

QCoro::Task<std::optional<TaskRecord>> SyncEngine::undoDelete(QString taskID)
{
    QCoro::Task<std::optional<TaskRecord>> restoring = restoreUndo(store_->undoEntry(taskID));
    co_return co_await std::move(restoring);
}

QCoro::Task<std::optional<TaskRecord>> SyncEngine::restoreUndo(std::optional<UndoEntry> entry)
{
    if (!entry)
        co_return std::nullopt;
    // A delete being sent right now is waited for, never raced.
    const bool beingSent = deleting_.contains(entry->taskID);
    if (!beingSent && restoreUndoLocally(*store_, *entry))
        co_return entry->task;
    if (isOffline_ && !beingSent)
        throw EngineError::offline();

    const std::shared_ptr<SyncEngine> self = shared_from_this();
    // Yields true when the store alone undid the delete and false when the server did. The offline
    // test is repeated inside because the connection may have changed during the wait for the
    // lock.
    QCoro::Task<bool> turn = withNetworkLock([self, entry = *entry]() -> QCoro::Task<bool> {
        // A failed push may have put the delete back into the queue.
        if (restoreUndoLocally(self->store(), entry))
            co_return true;
        if (self->isOffline_)
            throw EngineError::offline();
        QCoro::Task<JSONValue> request =
            self->transport_->request(QStringLiteral("POST"),
                                      RequestPath::make({EntityType(EntityType::task).table(), entry.taskID,
                                                         QStringLiteral("restore")}),
                                      JSONValue::object({}));
        const JSONValue reply = co_await std::move(request);
        // The restored rows arrive with the walk this owes.
        self->noteChanges(reply);
        co_return false;
    });
    if (co_await std::move(turn))
        co_return entry->task;
    // Reached only after the server accepted the restore. The row may still be absent here, and
    // then the logged task is returned.
    store_->removeUndo(entry->seq);
    const std::optional<TaskRecord> restored = store_->fetch<TaskRecord>(entry->taskID);
    co_return restored ? *restored : entry->task;
}

} // namespace tf
