/*
 * Queues local creates and deletes for the next push, making the table change and the pending
 * entry through the handle the caller passes in. A create inserts the row and then its entry; a
 * delete runs through Store::queueDelete, which is given removeLocally for the part that differs
 * by record type. Membership deletes are worked out here, because what disappears depends on whose
 * membership it is. The template bodies live in this file, so the instantiations at its end decide
 * which record types other files can use.
 */
#include "core/sync/SyncEngine.h"

#include "core/store/RowCoding.h"
#include "core/store/Store.h"

#include <type_traits>

namespace tf {

namespace {

void deleteRow(EntityType type, const QString& id, sql::Handle& h)
{
    // The table name comes from the closed set of entity types, never from input.
    h.execute(QStringLiteral("DELETE FROM ") + type.table() + QStringLiteral(" WHERE id = ?"), {id});
}

// What a delete of each record removes besides its queue entry.
template <EngineQueued R>
void removeLocally(const R& stored, sql::Handle& h)
{
    if constexpr (std::is_same_v<R, TaskRecord>) {
        // The undo entry holds the stored row's JSON and the kind of change already queued, and is
        // recorded before the row goes. A task with nothing queued passes nullopt as its kind.
        const std::optional<Pending> prior = Store::pending(EntityType::task, stored.id, h);
        Store::recordUndo(EntityType::task, stored.id, stored.json(),
                          prior ? std::optional(prior->kind) : std::nullopt, h);
        deleteRow(EntityType::task, stored.id, h);
    } else if constexpr (std::is_same_v<R, ListRecord>) {
        SyncEngine::deleteListLocally(stored.id, h);
    } else if constexpr (std::is_same_v<R, PrivateFolderRecord>) {
        // Its lists go back to the top of the sidebar; that is local only.
        h.execute(QStringLiteral("UPDATE list_memberships SET private_folder_id = NULL WHERE private_folder_id = ?"),
                  {stored.id});
        deleteRow(EntityType::privateFolder, stored.id, h);
    } else {
        SyncEngine::deleteSharedFolderLocally(stored.id, h);
    }
}

} // namespace

template <EngineQueued R>
void SyncEngine::queueCreate(const R& record, sql::Handle& h)
{
    RowCoding::insert(h, record);
    Store::upsertPending(R::entityType, record.id, PendingKind::create, h);
}

template <EngineQueued R>
void SyncEngine::queueDelete(const QString& id, sql::Handle& h)
{
    Store::queueDelete<R>(id, std::function<void(const R&)>([&h](const R& stored) { removeLocally(stored, h); }), h);
}

template <MembershipRow R>
void SyncEngine::queueMembershipDelete(const QString& id, const QString& userID, sql::Handle& h)
{
    constexpr EntityType type = R::entityType;
    const std::optional<R> stored = Store::find<R>(id, h);
    if (!stored)
        throw EngineError::notFound(id);
    // Read before anything is removed, since the removal drops the base. Without a base the stored
    // row stands in, so there is something to restore either way.
    const JSONValue::Object base = Store::base(type, id, h).value_or(stored->json());
    // Another person's membership is one row: taking bob out of L1 leaves L1 here. The user's own
    // means leaving, so the whole list or shared folder goes with it.
    if (stored->userID != userID) {
        deleteRow(type, id, h);
    } else if constexpr (std::is_same_v<R, MembershipRecord>) {
        deleteListLocally(stored->listID, h);
    } else {
        deleteSharedFolderLocally(stored->sharedFolderID, h);
    }
    // Written after the removal, which drops the bases of what it removes:
    // a refused leave can then restore the membership.
    Store::saveBase(type, id, base, h);
    Store::upsertPending(type, id, PendingKind::delete_, h);
}

template void SyncEngine::queueCreate(const TaskRecord&, sql::Handle&);
template void SyncEngine::queueCreate(const ListRecord&, sql::Handle&);
template void SyncEngine::queueCreate(const PrivateFolderRecord&, sql::Handle&);
template void SyncEngine::queueCreate(const SharedFolderRecord&, sql::Handle&);
template void SyncEngine::queueDelete<TaskRecord>(const QString&, sql::Handle&);
template void SyncEngine::queueDelete<ListRecord>(const QString&, sql::Handle&);
template void SyncEngine::queueDelete<PrivateFolderRecord>(const QString&, sql::Handle&);
template void SyncEngine::queueDelete<SharedFolderRecord>(const QString&, sql::Handle&);
template void SyncEngine::queueMembershipDelete<MembershipRecord>(const QString&, const QString&, sql::Handle&);
template void SyncEngine::queueMembershipDelete<FolderMembershipRecord>(const QString&, const QString&, sql::Handle&);

} // namespace tf
