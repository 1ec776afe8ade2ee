/*
 * Checks the creation, renaming and deletion of lists, and gives each new personal list its owner
 * membership. The membership can only be made in afterCreate, as it needs the new row's id. A
 * deletion is only prepared here: the content goes in parts that the call runs through
 * continueWith, while UnfinishedWork holds a record of the deletion from before the first part
 * until the last.
 */
#include "server/records/ListRules.h"

#include "server/api/ApiCall.h"
#include "server/records/ListContentRemoval.h"
#include "server/records/UnfinishedWork.h"

#include "core/model/values/FractionalIndex.h"
#include "platform/sql/Handle.h"
#include "server/request/ApiFailure.h"
#include "server/model/Change.h"
#include "server/records/OrderKeys.h"
#include "server/records/PersonalLists.h"
#include "server/records/ProposedId.h"
#include "server/records/RecordCascade.h"
#include "server/records/RecordPush.h"

#include <memory>

namespace tf::server {

namespace {

const QString kFolderId = QStringLiteral("shared_folder_id");

// A missing key and a value that isn't a string both read as empty, so callers treat them alike as
// not given.
QString bodyText(const RecordPush& push, const QString& key)
{
    const JSONValue* v = push.call.body.find(key);
    return v ? v->stringValue().value_or(QString()) : QString();
}

// Without a key from the client the list gets the person's next one. A given key is validated
// first, as a malformed one would break the ordering.
QString sidebarKey(RecordPush& push)
{
    const QString given = bodyText(push, QStringLiteral("sidebar_position"));
    if (given.isEmpty())
        return OrderKeys::nextSidebarKey(push.call.h, push.userId());
    try {
        FractionalIndex::validate(given);
    } catch (const FractionalIndex::InvalidKey&) {
        throw ApiFailure::invalidField(QStringLiteral("sidebar_position"), QStringLiteral("is not a valid order key"),
            QStringLiteral("Sidebar position is not a valid order key"));
    }
    return given;
}

// Null stands for no folder. A folder of someone else is refused in the same words as one that
// doesn't exist.
JSONValue privateFolder(RecordPush& push)
{
    const QString id = bodyText(push, QStringLiteral("private_folder_id"));
    if (id.isEmpty())
        return {};
    auto folder = push.store().fetch(*RecordKinds::byType(QStringLiteral("private_folder")), id);
    if (!folder || folder->text(QStringLiteral("user_id")) != push.userId())
        throw ApiFailure::invalidField(QStringLiteral("private_folder_id"), QStringLiteral("is not your folder"),
            QStringLiteral("That folder isn't yours"));
    return id;
}

} // namespace

void ListRules::prepareCreate(RecordPush& push, JSONValue::Object& fields)
{
    push.requireWriteScope();
    const QString folderId = bodyText(push, kFolderId);
    // A list in a shared folder needs a right on that folder and isn't counted against the
    // person's own lists; a personal one needs room for one more.
    if (!folderId.isEmpty()) {
        push.requireOnFolder(folderId, Role::Action::WriteTasks);
        fields[kFolderId] = folderId;
    } else {
        PersonalLists::requireRoomFor(push, 1);
    }
    fields[QStringLiteral("is_inbox")] = false;
    fields[QStringLiteral("created_by_id")] = push.userId();
}

void ListRules::afterCreate(RecordPush& push, const StoredRow& row)
{
    if (!row.text(kFolderId).isEmpty())
        return;
    // The client may propose the membership's id in the body, next to the list's own fields.
    const QString membershipId = ProposedId::take(push.call.h, push.call.body, QStringLiteral("membership_id"), push.call.now);
    push.change().create(RecordKinds::listMembership(), membershipId,
        {{QStringLiteral("user_id"), push.userId()}, {QStringLiteral("list_id"), row.id},
            {QStringLiteral("role"), QStringLiteral("owner")}, {QStringLiteral("can_invite"), false},
            {QStringLiteral("status"), QStringLiteral("accepted")}, {QStringLiteral("sidebar_position"), sidebarKey(push)},
            {QStringLiteral("private_folder_id"), privateFolder(push)}},
        push.userId());
}

void ListRules::prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object&)
{
    push.requireWriteScope();
    push.requireOnList(current.id, Role::Action::Rename);
}

void ListRules::prepareDelete(RecordPush& push, const StoredRow& current)
{
    push.requireWriteScope();
    push.requireOnList(current.id, Role::Action::Delete);
    if (current.value(QStringLiteral("is_inbox")) == JSONValue(true))
        throw ApiFailure::error(403, QStringLiteral("inbox"), QStringLiteral("The inbox can't be deleted"));
    push.watchList(current.id);
    // A large list's content goes in parts, others' requests between them;
    // what came meanwhile and the memberships go with the last part.
    const QString work = UnfinishedWork::beginDeletion(push.call.h, push.userId(), current.id, push.call.now);
    // Shared because the object remembers the stage and row it has reached: each part must go on
    // with the same one, or it would start over.
    auto content = std::make_shared<ListContentRemoval>(current.id);
    // The captures are copies, since `current` is only a reference and the parts may run after
    // this method has returned.
    push.call.continueWith(
        [content, work, listId = current.id](ApiCall& call) {
            // False means that the room ran out before the content did, so the work isn't finished
            // and another part is needed.
            if (!content->removeSome(call.change(), [&call] { return call.roomInPart(); }))
                return false;
            // Runs only after the content is gone, and in the same part as finish(), so the record
            // of the deletion is closed together with the last rows.
            RecordCascade::removeListDependents(call.change(), listId);
            UnfinishedWork::finish(call.h, work);
            return true;
        },
        [work, now = push.call.now](sql::Handle& h) { UnfinishedWork::settle(h, work, now); });
}

} // namespace tf::server
