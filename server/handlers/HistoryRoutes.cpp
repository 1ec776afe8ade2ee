/*
 * Serves the change log and turns the outcomes of HistoryRestore into answers. Reading takes
 * access to the list concerned, and a caller without it gets the same 404 as for an unknown id.
 * Both restores check access, undo, commit and then close lost topics, in that order; a failure
 * thrown on the way skips the commit.
 */
#include "server/handlers/HistoryRoutes.h"

#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/handlers/HistoryRestore.h"
#include "server/model/IdRegistry.h"
#include "server/model/Tombstones.h"
#include "server/request/ApiFailure.h"

#include <QDateTime>

namespace tf::server::HistoryRoutes {

namespace {

const QString kTaskId = QStringLiteral("task_id");
const QString kListId = QStringLiteral("list_id");

// Limits only the restore of a single entry. restoreList() doesn't ask, so subtasks and files are
// undone there.
bool isRestorable(const QString& entity)
{
    return entity == QLatin1String("task") || entity == QLatin1String("list") || entity == QLatin1String("note")
        || entity == QLatin1String("comment");
}

void requireReader(RecordPush& push, const QString& listId)
{
    if (listId.isEmpty() || !Access::readsList(push.before(), listId, push.userId()))
        throw ApiFailure::notFound();
}

// The list a to-do is in, or was in when it was deleted.
QString listOfTask(ApiCall& call, const QString& taskId)
{
    auto registered = IdRegistry::lookup(call.h, taskId);
    // An id of another type gives an empty list id, which requireReader() answers with 404.
    if (!registered || registered->type != RecordKinds::task().type)
        return {};
    if (!registered->deleted) {
        auto task = RecordStore(call.h).fetch(RecordKinds::task(), taskId);
        return task ? task->text(kListId) : QString();
    }
    // The tombstone still names the list, which keeps a deleted to-do's history open to that
    // list's readers.
    auto tombstone = Tombstones::find(call.h, taskId);
    return tombstone ? tombstone->text("list_id") : QString();
}

JSONValue history(ApiCall& call)
{
    const auto taskId = call.text(kTaskId);
    const auto listId = call.text(kListId);
    // Equal means both ids were given or neither was; after this exactly one is set, so the other
    // can be dereferenced below.
    if (taskId.has_value() == listId.has_value())
        throw ApiFailure::error(422, QStringLiteral("invalid"), QStringLiteral("Ask for the history of one to-do or one list"));
    RecordPush push(call, RecordKinds::task());
    requireReader(push, taskId ? listOfTask(call, *taskId) : *listId);
    const auto entries = taskId ? HistoryLog::ofTask(call.h, *taskId, maxEntries)
                                : HistoryLog::ofList(call.h, *listId, maxEntries);
    JSONValue::Array out;
    for (const HistoryLog::Entry& e : entries)
        out.push_back(e.wire);
    return JSONValue::object({{QStringLiteral("history"), JSONValue(std::move(out))}});
}

JSONValue restoreEntry(ApiCall& call, const TopicCloser& close)
{
    auto entry = HistoryLog::find(call.h, call.arg(0));
    if (!entry)
        throw ApiFailure::notFound();
    RecordPush push(call, RecordKinds::task());
    const bool deletedList = entry->entity == QLatin1String("list") && !push.store().fetch(RecordKinds::list(), entry->listId);
    // A deleted list has no readers left: its own membership decides (HistoryRestore).
    if (!deletedList)
        requireReader(push, entry->listId);
    // Stands after the reader check, so someone who can't read the list gets 404 here and not 422.
    if (!isRestorable(entry->entity))
        throw ApiFailure::error(422, QStringLiteral("not_restorable"), QStringLiteral("That change can't be restored"));
    if (!deletedList)
        push.requireOnList(entry->listId,
            entry->entity == QLatin1String("list") ? Role::Action::Rename : Role::Action::WriteTasks);
    HistoryRestore restore(call);
    // AsWanted passes as success: restoring the same entry again answers 200 as well.
    if (restore.undo(*entry) == HistoryRestore::Result::Gone)
        throw ApiFailure::error(404, QStringLiteral("gone"), QStringLiteral("That was deleted meanwhile"));
    call.commit();
    restore.closeLostTopics(close);
    return JSONValue::Object{};
}

JSONValue restoreList(ApiCall& call, const TopicCloser& close)
{
    const QString listId = call.arg(0);
    // A missing "at" becomes an empty string, which parses to an invalid time and so gets the same
    // 422 as a malformed one.
    const QDateTime at = QDateTime::fromString(call.text(QStringLiteral("at")).value_or(QString()), Qt::ISODateWithMs);
    if (!at.isValid())
        throw ApiFailure::invalidField(QStringLiteral("at"), QStringLiteral("is not a time"), QStringLiteral("That time isn't valid"));
    RecordPush push(call, RecordKinds::list());
    requireReader(push, listId);
    push.requireWriteScope();
    push.requireOnList(listId, Role::Action::WriteTasks);
    HistoryRestore restore(call);
    for (const HistoryLog::Entry& entry : HistoryLog::ofListSince(call.h, listId, at.toMSecsSinceEpoch())) {
        // Bringing a list back to a moment never deletes the list itself.
        if (entry.entity == QLatin1String("list") && entry.entityId == listId && entry.action == QLatin1String("created"))
            continue;
        // The result is dropped on purpose of the loop: one entry that is Gone doesn't hold up the
        // others. A thrown refusal does end the whole request before the commit, so a list never
        // goes back halfway.
        restore.undo(entry);
    }
    call.commit();
    restore.closeLostTopics(close);
    return JSONValue::Object{};
}

} // namespace

void add(Router& v1, TopicCloser close)
{
    v1.get(QStringLiteral("/history"), {{kTaskId, Params::Type::Text}, {kListId, Params::Type::Text}}, history);
    // The handlers run long after add() has returned, so each keeps its own copy of close.
    v1.post(QStringLiteral("/history/{id}/restore"), [close](ApiCall& call) { return restoreEntry(call, close); });
    v1.post(QStringLiteral("/lists/{id}/restore"), [close](ApiCall& call) { return restoreList(call, close); });
}

} // namespace tf::server::HistoryRoutes
