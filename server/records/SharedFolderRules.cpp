/*
 * Guards pushes of shared folders and keeps their memberships in step. Creating a folder also
 * creates the caller's accepted owner membership in the same change; updating or deleting one
 * needs the write scope and a role that allows it. A delete notes the readers of the folder's
 * lists before the dependents are removed.
 */
#include "server/records/SharedFolderRules.h"

#include "core/model/values/FractionalIndex.h"
#include "server/model/Change.h"
#include "server/records/OrderKeys.h"
#include "server/records/ProposedId.h"
#include "server/records/RecordCascade.h"
#include "server/records/RecordPush.h"
#include "server/request/ApiFailure.h"

namespace tf::server {

namespace {

QString sidebarKey(RecordPush& push)
{
    // Read from the request body because the position is stored on the membership, not on the
    // folder. A missing, empty or non-text value takes the next free key instead of failing.
    const JSONValue* given = push.call.body.find(QStringLiteral("sidebar_position"));
    const QString key = given ? given->stringValue().value_or(QString()) : QString();
    if (key.isEmpty())
        return OrderKeys::nextSidebarKey(push.call.h, push.userId());
    try {
        FractionalIndex::validate(key);
    } catch (const FractionalIndex::InvalidKey&) {
        throw ApiFailure::invalidField(QStringLiteral("sidebar_position"), QStringLiteral("is not a valid order key"),
            QStringLiteral("Sidebar position is not a valid order key"));
    }
    return key;
}

} // namespace

void SharedFolderRules::prepareCreate(RecordPush& push, JSONValue::Object& fields)
{
    push.requireWriteScope();
    // Overwrites whatever creator the request named.
    fields[QStringLiteral("created_by_id")] = push.userId();
}

void SharedFolderRules::afterCreate(RecordPush& push, const StoredRow& row)
{
    // Runs after the folder exists, because the membership needs its id.
    const QString membershipId = ProposedId::take(push.call.h, push.call.body, QStringLiteral("membership_id"), push.call.now);
    push.change().create(RecordKinds::folderMembership(), membershipId,
        {{QStringLiteral("user_id"), push.userId()}, {QStringLiteral("shared_folder_id"), row.id},
            {QStringLiteral("role"), QStringLiteral("owner")}, {QStringLiteral("can_invite"), false},
            {QStringLiteral("status"), QStringLiteral("accepted")}, {QStringLiteral("sidebar_position"), sidebarKey(push)}},
        push.userId());
}

void SharedFolderRules::prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object&)
{
    push.requireWriteScope();
    push.requireOnFolder(current.id, Role::Action::Rename);
}

void SharedFolderRules::prepareDelete(RecordPush& push, const StoredRow& current)
{
    push.requireWriteScope();
    push.requireOnFolder(current.id, Role::Action::Delete);
    // Must come before the cascade: watchFolder() finds the lists through their stored rows, which
    // the cascade takes away.
    push.watchFolder(current.id);
    RecordCascade::removeFolderDependents(push.change(), current.id);
}

} // namespace tf::server
