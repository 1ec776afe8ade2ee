/*
 * Erases an account in two stages. run first removes records through the request's Change: the
 * user rows of the account's agents and its own, the containers it owns without a co-owner, then
 * the memberships and user-level rows. After the commit, forget clears what is kept beside those
 * records, in further tables and on disk, for each agent and then for the account. The user's
 * memberships show what it owns, so they must outlast removeOwnedContainers.
 */
#include "server/handlers/AccountDeletion.h"

#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/api/ServerContext.h"
#include "server/auth/Devices.h"
#include "server/auth/LinkedIdentities.h"
#include "server/handlers/ConnectionChanges.h"
#include "server/model/AccountEmails.h"
#include "server/model/Agents.h"
#include "server/model/Change.h"
#include "server/records/RecordCascade.h"

#include <QDir>

namespace tf::server::AccountDeletion {

namespace {

const QString kUserId = QStringLiteral("user_id");
const QString kRole = QStringLiteral("role");
const QString kStatus = QStringLiteral("status");

// An owner invitation that isn't accepted yet doesn't count, either as the user's own ownership or
// as a co-owner's that would keep the container.
bool isAcceptedOwner(const StoredRow& membership)
{
    return membership.text(kRole) == QLatin1String("owner") && membership.text(kStatus) == QLatin1String("accepted");
}

// The containers (lists or shared folders) the user owns and no one else.
QStringList ownedAlone(RecordStore& store, const RecordKind& membershipKind, const QString& column, const QString& userId)
{
    QStringList out;
    for (const StoredRow& own : store.where(membershipKind, kUserId, userId)) {
        if (!isAcceptedOwner(own))
            continue;
        // Looks through the container's memberships for another accepted owner. If Ann and Bo both
        // own it, shared turns true and the container stays; if Bo is just an editor, it stays
        // false and the id is returned.
        bool shared = false;
        for (const StoredRow& other : store.where(membershipKind, column, own.text(column)))
            shared = shared || (other.text(kUserId) != userId && isAcceptedOwner(other));
        if (!shared)
            out << own.text(column);
    }
    return out;
}

void removeOwnedContainers(Change& change, const QString& userId)
{
    const QString folderColumn = QStringLiteral("shared_folder_id");
    for (const QString& folderId : ownedAlone(change.store(), RecordKinds::folderMembership(), folderColumn, userId)) {
        RecordCascade::removeFolderDependents(change, folderId);
        change.remove(RecordKinds::sharedFolder(), folderId);
    }
    for (const QString& listId : ownedAlone(change.store(), RecordKinds::listMembership(), QStringLiteral("list_id"), userId)) {
        // The ids were gathered before the loop began, so a list whose row the store no longer
        // returns at its turn is skipped.
        if (!change.store().fetch(RecordKinds::list(), listId))
            continue;
        RecordCascade::removeListDependents(change, listId);
        change.remove(RecordKinds::list(), listId);
    }
}

void forget(ApiCall& call, const QString& userId)
{
    sql::Handle& h = call.h;
    // Before the events go: revoking records some.
    ConnectionChanges::revokeAllOf(call, userId);
    Agents::forget(h, userId);
    AccountEmails::eraseAll(h, userId);
    LinkedIdentities::unlinkAll(h, userId);
    const QStringList ownRows{QStringLiteral("email_links"), QStringLiteral("security_events"), QStringLiteral("avatars")};
    for (const QString& table : ownRows)
        h.execute(QStringLiteral("DELETE FROM %1 WHERE user_id = ?").arg(table), {userId});
    // Matches by the ending, because the purposes end in a colon and the account's id: for "u1"
    // the pattern "%:u1" takes both "add_email:u1" and "delete_account:u1".
    h.execute(QStringLiteral("DELETE FROM codes WHERE purpose LIKE ?"), {QStringLiteral("%:") + userId});
    // Takes links by other people too when their container is gone. This relies on run having
    // removed the lists and folders and committed before.
    h.execute(QStringLiteral("DELETE FROM invite_links WHERE created_by_id = ?"
                             " OR (container = 'list_id' AND container_id NOT IN (SELECT id FROM lists))"
                             " OR (container = 'shared_folder_id' AND container_id NOT IN (SELECT id FROM shared_folders))"),
        {userId});
    for (const QString& deviceId : Devices::revokeAll(h, userId)) {
        if (call.server.closeDevice)
            call.server.closeDevice(deviceId);
    }
    // The files are outside the database, and an account without a picture directory is no error
    // here.
    QDir(QDir(call.server.options.dataDir).filePath(QStringLiteral("avatars/") + userId)).removeRecursively();
}

} // namespace

void removePerson(Change& change, const QString& userId)
{
    for (const RecordKind* kind : {&RecordKinds::listMembership(), &RecordKinds::folderMembership()}) {
        for (const StoredRow& row : change.store().where(*kind, kUserId, userId))
            change.remove(*kind, row.id);
    }
    for (const RecordKind& kind : RecordKinds::all()) {
        if (!kind.isUserLevel())
            continue;
        for (const StoredRow& row : change.store().where(kind, kUserId, userId))
            change.remove(kind, row.id);
    }
}

void run(ApiCall& call, const QString& userId)
{
    Change& change = call.change();
    // The ids are kept because the agents' user rows go first, and they are needed again for
    // removePerson and forget.
    QStringList agents;
    for (const StoredRow& agent : change.store().where(RecordKinds::user(), QStringLiteral("owner_id"), userId))
        agents << agent.id;
    // The user rows go first, while their viewers are still those who
    // shared something with them.
    for (const QString& agentId : std::as_const(agents))
        change.remove(RecordKinds::user(), agentId);
    change.remove(RecordKinds::user(), userId);
    // Must come before removePerson, which deletes the membership rows that ownedAlone reads.
    removeOwnedContainers(change, userId);
    for (const QString& agentId : std::as_const(agents))
        removePerson(change, agentId);
    removePerson(change, userId);
    call.commit();
    for (const QString& agentId : std::as_const(agents))
        forget(call, agentId);
    forget(call, userId);
}

} // namespace tf::server::AccountDeletion
