/*
 * Removes lists, shared folders and private folders from the local database with the rows that
 * depend on them, and marks rows stale by setting their revision to -1. Removing a shared folder
 * removes its lists one by one, and removing a list ends by marking the lists that got a to-do
 * back. For the contents, a queued delete is kept and other queued changes are dropped. All of it
 * runs on the caller's handle, so undoing a partial removal is up to the caller's transaction.
 */
#include "core/store/Store.h"

#include <array>

namespace tf {

namespace {

QString metaUserID(sql::Handle& h)
{
    return Store::meta(QStringLiteral("user_id"), h).value_or(QString());
}

bool isQueuedDelete(EntityType type, const QString& id, sql::Handle& h)
{
    const std::optional<Pending> queued = Store::pending(type, id, h);
    return queued && queued->kind == PendingKind::delete_;
}

// The table name comes from the closed set of entity types, never from input.
QStringList idsWhere(EntityType type, const QString& column, const QString& value, sql::Handle& h)
{
    // The ids are collected before returning, so callers can delete the same rows while they loop.
    QStringList ids;
    for (const sql::Row& row : h.query(QStringLiteral("SELECT id FROM %1 WHERE %2 = ?").arg(type.table(), column), {value}))
        ids.append(row.text(QStringLiteral("id")));
    return ids;
}

void deleteWhere(EntityType type, const QString& column, const QString& value, sql::Handle& h)
{
    h.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(type.table(), column), {value});
}

// A to-do of the removed list. One that a queued update moved in from
// another list goes back there as the server last had it, marked stale;
// the answer is that list. Any other goes, keeping only a queued delete.
std::optional<QString> removeTask(const QString& taskID, const QString& listID, sql::Handle& h)
{
    const std::optional<Pending> queued = Store::pending(EntityType::task, taskID, h);
    if (queued && queued->kind == PendingKind::delete_) {
        Store::deleteRow(EntityType::task, taskID, h);
        return std::nullopt;
    }
    if (queued && queued->kind == PendingKind::update) {
        const std::optional<JSONValue::Object> base = Store::base(EntityType::task, taskID, h);
        // A missing base, or one without a list, leaves this empty, and the to-do is then deleted
        // like the others.
        const auto baseList = base && base->contains(QStringLiteral("list_id"))
            ? base->at(QStringLiteral("list_id")).stringValue()
            : std::nullopt;
        // When L is removed, a base in K sends the to-do back to K, but a base in L offers nowhere
        // to go.
        if (baseList && *baseList != listID) {
            // Decoding comes before any change to this to-do, and a base that cannot be decoded
            // throws out of the whole removal.
            TaskRecord restored = TaskRecord::decode(JSONValue(*base));
            restored.revision = -1;
            Store::updateRow(restored, h);
            Store::dropPending(EntityType::task, taskID, h);
            return baseList;
        }
    }
    Store::dropPending(EntityType::task, taskID, h);
    Store::deleteRow(EntityType::task, taskID, h);
    return std::nullopt;
}

} // namespace

void Store::deleteRow(EntityType type, const QString& id, sql::Handle& h)
{
    deleteWhere(type, QStringLiteral("id"), id, h);
}

void Store::deleteBlock(const QString& id, sql::Handle& h)
{
    h.execute(QStringLiteral("DELETE FROM blocks WHERE id = ?"), {id});
}

QStringList Store::idsInList(EntityType type, const QString& listID, sql::Handle& h)
{
    return idsWhere(type, QStringLiteral("list_id"), listID, h);
}

QStringList Store::listIDsInFolder(const QString& sharedFolderID, sql::Handle& h)
{
    return idsWhere(EntityType::list, QStringLiteral("shared_folder_id"), sharedFolderID, h);
}

void Store::deleteListLocally(const QString& listID, sql::Handle& h)
{
    const QString userID = metaUserID(h);
    std::set<QString> returnedTo;

    // To-dos are handled one by one because a moved one must survive, which a delete by list id
    // would not allow.
    for (const QString& taskID : idsInList(EntityType::task, listID, h)) {
        if (std::optional<QString> otherList = removeTask(taskID, listID, h))
            returnedTo.insert(*otherList);
    }

    // List preferences are not among these types, so their rows outlive the list.
    static constexpr std::array<EntityType::Case, 8> inside = {EntityType::listMembership, EntityType::note,
        EntityType::comment, EntityType::file, EntityType::subtask, EntityType::itemLink, EntityType::link,
        EntityType::page};
    for (const EntityType type : inside) {
        // The queue has to be settled while the rows still exist, since the ids are read from
        // them.
        for (const QString& id : idsInList(type, listID, h)) {
            if (!isQueuedDelete(type, id, h))
                dropPending(type, id, h);
        }
        deleteWhere(type, QStringLiteral("list_id"), listID, h);
    }

    // The list's own queued change is left to the caller; deleteSharedFolderLocally settles it
    // before calling here.
    deleteRow(EntityType::list, listID, h);
    markStaleLists(returnedTo, {}, userID, h);
}

void Store::deleteSharedFolderLocally(const QString& sharedFolderID, sql::Handle& h)
{
    for (const QString& listID : listIDsInFolder(sharedFolderID, h)) {
        if (!isQueuedDelete(EntityType::list, listID, h))
            dropPending(EntityType::list, listID, h);
        deleteListLocally(listID, h);
    }
    const QString parent = QStringLiteral("shared_folder_id");
    for (const QString& id : idsWhere(EntityType::folderMembership, parent, sharedFolderID, h)) {
        if (!isQueuedDelete(EntityType::folderMembership, id, h))
            dropPending(EntityType::folderMembership, id, h);
    }
    deleteWhere(EntityType::folderMembership, parent, sharedFolderID, h);
    // Only the row goes; a change queued for the folder itself stays.
    deleteRow(EntityType::sharedFolder, sharedFolderID, h);
}

void Store::deletePrivateFolderLocally(const QString& privateFolderID, sql::Handle& h)
{
    // Memberships are unfiled first, so none is left pointing at a folder that is gone. The lists
    // themselves stay.
    h.execute(QStringLiteral("UPDATE list_memberships SET private_folder_id = NULL WHERE private_folder_id = ?"),
              {privateFolderID});
    deleteRow(EntityType::privateFolder, privateFolderID, h);
}

void Store::markRootStale(sql::Handle& h)
{
    h.execute(QStringLiteral("UPDATE roots SET revision = -1"));
}

// Given list K inside folder SF, this marks the root, K, the user's membership of K, then SF and
// the user's membership of SF. Other members' rows keep their revisions.
void Store::markStaleLists(const std::set<QString>& lists, const std::set<QString>& folders, const QString& userID,
                           sql::Handle& h)
{
    // This has to come before markRootStale, or a call with nothing to mark would still make the
    // root stale.
    if (lists.empty() && folders.empty())
        return;
    markRootStale(h);
    // A set, so a folder that is both passed in and found through two of its lists is updated
    // once.
    std::set<QString> allFolders = folders;
    for (const QString& listID : lists) {
        h.execute(QStringLiteral("UPDATE lists SET revision = -1 WHERE id = ?"), {listID});
        h.execute(QStringLiteral("UPDATE list_memberships INDEXED BY list_memberships_on_list_id SET revision = -1 "
                                 "WHERE list_id = ? AND user_id = ?"),
                  {listID, userID});
        if (const std::optional<QString> folderID = sharedFolderID(listID, h))
            allFolders.insert(*folderID);
    }
    for (const QString& folderID : allFolders) {
        h.execute(QStringLiteral("UPDATE shared_folders SET revision = -1 WHERE id = ?"), {folderID});
        h.execute(QStringLiteral("UPDATE folder_memberships SET revision = -1 WHERE shared_folder_id = ? AND user_id = ?"),
                  {folderID, userID});
    }
}

} // namespace tf
