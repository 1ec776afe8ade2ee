/*
 * Decides who may create, change or delete a row below a to-do, and fills in the fields that the
 * client doesn't choose. Each operation first asks for the write scope and then for a right on the
 * list that the to-do or the stored row names. The kind of row, tested by its type name, selects
 * the extra fields, the limit and the special cases. A file is created as pending and becomes
 * ready by a later update, once its bytes are in the blob folder.
 */
#include "server/records/ListChildRules.h"

#include "core/model/rules/Limits.h"
#include "server/api/ServerContext.h"
#include "server/model/Change.h"
#include "server/records/FileBlobs.h"
#include "server/records/LimitRefusal.h"
#include "server/records/RecordPush.h"
#include "server/request/ApiFailure.h"

namespace tf::server {

namespace {

const QString kTaskId = QStringLiteral("task_id");
const QString kListId = QStringLiteral("list_id");

// Null when the caller has no via text, so the field holds either null or a real value and not an
// empty string.
JSONValue viaOf(const RecordPush& push)
{
    return push.call.caller.via.isEmpty() ? JSONValue() : JSONValue(push.call.caller.via);
}

} // namespace

QStringList ListChildRules::createKeys() const
{
    QStringList keys{kTaskId};
    if (is("item_link"))
        keys << QStringLiteral("other_task_id");
    if (is("file"))
        keys << QStringLiteral("content_type") << QStringLiteral("byte_size");
    return keys;
}

// 0 means that no limit is counted. A page ends there, since prepareCreate holds it to one per
// to-do in its own way.
std::int64_t ListChildRules::limitPerTask() const
{
    const Limits limits;
    if (is("comment"))
        return limits.commentsPerTask;
    if (is("subtask"))
        return limits.subtasksPerTask;
    if (is("note"))
        return limits.notesPerTask;
    if (is("link"))
        return limits.linksPerTask;
    if (is("file"))
        return limits.filesPerTask;
    if (is("item_link"))
        return limits.itemLinksPerTask;
    return 0;
}

// Null passes, as a link needs no snapshot. A file that belongs to another to-do gets the same
// refusal as one that doesn't exist.
void ListChildRules::checkSnapshot(RecordPush& push, const JSONValue& fileId, const QString& taskId) const
{
    if (fileId.isNull())
        return;
    auto file = push.store().fetch(*RecordKinds::byType(QStringLiteral("file")), fileId.stringValue().value_or(QString()));
    if (!file || file->text(kTaskId) != taskId)
        throw ApiFailure::invalidField(QStringLiteral("snapshot_file_id"), QStringLiteral("is not a file of this to-do"),
            QStringLiteral("That snapshot isn't a file of this to-do"));
}

void ListChildRules::prepareCreate(RecordPush& push, JSONValue::Object& fields)
{
    push.requireWriteScope();
    const StoredRow task = push.readableTask(fields[kTaskId].stringValue().value_or(QString()));
    const QString listId = task.text(kListId);
    push.requireOnList(listId, is("comment") ? Role::Action::Comment : Role::Action::WriteTasks);
    // Taken from the to-do and not from the client, so the row can't name a list other than the
    // one whose right was just checked.
    fields[kListId] = listId;
    const std::int64_t limit = limitPerTask();
    // The count doesn't include the new row yet: with a limit of 100, the 100th finds 99 and
    // passes, the 101st finds 100 and is refused.
    if (limit > 0 && push.count(kind_, kTaskId, task.id) >= limit)
        throw LimitRefusal::full(Limits::taskFullText(), limit);
    // The refusal carries the existing page, so the client learns which row is already there.
    if (is("page")) {
        auto pages = push.store().where(kind_, kTaskId, task.id);
        if (!pages.empty())
            throw ApiFailure(409, JSONValue::object({{QStringLiteral("error"), QStringLiteral("conflict")},
                                      {QStringLiteral("message"), QStringLiteral("This to-do already has a page")},
                                      {QStringLiteral("current"), pages.front().toWire()}}));
    }
    // Comments and files return early because they name their person in author_id or uploader_id;
    // the other kinds go on to created_by_id at the end.
    if (is("comment")) {
        fields[QStringLiteral("author_id")] = push.userId();
        fields[QStringLiteral("created_via")] = viaOf(push);
        fields[QStringLiteral("edited_at")] = JSONValue();
        return;
    }
    if (is("file")) {
        fields[QStringLiteral("uploader_id")] = push.userId();
        fields[QStringLiteral("state")] = QStringLiteral("pending");
        if (fields[QStringLiteral("content_type")].isNull())
            fields[QStringLiteral("content_type")] = QStringLiteral("application/octet-stream");
        return;
    }
    if (is("item_link")) {
        // The other to-do only has to be readable; the right to write was asked for on the first
        // one's list alone.
        const StoredRow other = push.readableTask(fields[QStringLiteral("other_task_id")].stringValue().value_or(QString()));
        if (other.id == task.id)
            throw ApiFailure::invalidField(QStringLiteral("other_task_id"), QStringLiteral("is the same to-do"),
                QStringLiteral("A to-do can't link to itself"));
        fields[QStringLiteral("other_list_id")] = other.text(kListId);
    }
    if (is("link"))
        checkSnapshot(push, fields[QStringLiteral("snapshot_file_id")], task.id);
    fields[QStringLiteral("created_by_id")] = push.userId();
}

void ListChildRules::prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed)
{
    push.requireWriteScope();
    if (is("comment")) {
        // Being the author isn't enough: the comment right on the list is asked for as well, so an
        // author who has lost it can't edit any more.
        if (current.text(QStringLiteral("author_id")) != push.userId())
            throw ApiFailure::forbidden();
        push.requireOnList(current.text(kListId), Role::Action::Comment);
        changed[QStringLiteral("edited_at")] = push.now();
        return;
    }
    push.requireOnList(current.text(kListId), Role::Action::WriteTasks);
    if (is("link") && changed.count(QStringLiteral("snapshot_file_id")))
        checkSnapshot(push, changed[QStringLiteral("snapshot_file_id")], current.text(kTaskId));
    // The only state a client can set is "ready", and only when the stored size matches byte_size.
    // Going back to "pending" gets the same refusal.
    if (is("file") && changed.count(QStringLiteral("state"))) {
        const bool toReady = changed[QStringLiteral("state")] == JSONValue("ready");
        if (!toReady || !FileBlobs::isComplete(push.call.server.options.dataDir, current))
            throw ApiFailure::error(422, QStringLiteral("not_uploaded"), QStringLiteral("The file isn't uploaded yet"));
    }
}

void ListChildRules::prepareDelete(RecordPush& push, const StoredRow& current)
{
    push.requireWriteScope();
    const QString listId = current.text(kListId);
    // One's own comment needs just the comment right; someone else's needs the right to manage
    // members.
    if (is("comment") && current.text(QStringLiteral("author_id")) == push.userId()) {
        push.requireOnList(listId, Role::Action::Comment);
    } else if (is("comment")) {
        push.requireOnList(listId, Role::Action::ManageMembers);
    } else {
        push.requireOnList(listId, Role::Action::WriteTasks);
    }
}

} // namespace tf::server
