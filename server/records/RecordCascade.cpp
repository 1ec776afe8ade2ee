/*
 * Removes or moves the rows that hang on a to-do, list or folder, all through the caller's Change.
 * The folder step runs the list step for each of its lists, and rows are found by task_id, list_id
 * or the far end of an item link. The record that was asked for is left to the caller; only a
 * folder's lists are removed here along with their content. indexByTask makes the indexes that the
 * lookups by to-do rely on.
 */
#include "server/records/RecordCascade.h"

#include "platform/sql/Handle.h"
#include "server/model/Change.h"

namespace tf::server::RecordCascade {

namespace {

const QString kTaskId = QStringLiteral("task_id");
const QString kListId = QStringLiteral("list_id");

std::vector<const RecordKind*> kinds(std::initializer_list<const char*> types)
{
    std::vector<const RecordKind*> out;
    // The names must be known record types: callers dereference these pointers without a test.
    for (const char* type : types)
        out.push_back(RecordKinds::byType(QString::fromLatin1(type)));
    return out;
}

void removeWhere(Change& change, const RecordKind& kind, const QString& column, const QString& value)
{
    // The matching rows are read first and then removed by id, so each goes through the Change as
    // a deletion of its own rather than by one bulk statement.
    for (const StoredRow& row : change.store().where(kind, column, value))
        change.remove(kind, row.id);
}

void removeAmong(Change& change, const RecordKind& kind, const QString& column, const QStringList& values)
{
    for (const StoredRow& row : change.store().whereAny(kind, column, values))
        change.remove(kind, row.id);
}

} // namespace

const std::vector<const RecordKind*>& listChildKinds()
{
    // Built on the first call and kept, so the record kinds are not looked up while the program's
    // globals are still being set up.
    static const auto all = kinds({"task", "note", "comment", "file", "subtask", "item_link", "link", "page"});
    return all;
}

const std::vector<const RecordKind*>& taskChildKinds()
{
    // Each kind named here must have both a task_id and a list_id column, as the functions below
    // look up or write both.
    static const auto all = kinds({"note", "comment", "file", "subtask", "item_link", "link", "page"});
    return all;
}

void removeTaskDependents(Change& change, const QString& taskId)
{
    for (const RecordKind* kind : taskChildKinds())
        removeWhere(change, *kind, kTaskId, taskId);
    // An item link has two ends. The loop took those that start at this to-do; these start
    // elsewhere and point at it.
    removeWhere(change, *RecordKinds::byType(QStringLiteral("item_link")), QStringLiteral("other_task_id"), taskId);
    // Reminders and read markers are not among the child kinds, so they need their own lookups. No
    // user is named, so everybody's rows go.
    removeWhere(change, *RecordKinds::byType(QStringLiteral("reminder")), kTaskId, taskId);
    removeWhere(change, *RecordKinds::byType(QStringLiteral("read_marker")), kTaskId, taskId);
}

void moveTaskChildren(Change& change, const QString& taskId, const QString& listId)
{
    for (const RecordKind* kind : taskChildKinds()) {
        // Later list deletions find content by list_id alone. A child left with the old value
        // would be deleted with the old list and survive the new one.
        for (const StoredRow& row : change.store().where(*kind, kTaskId, taskId))
            change.update(*kind, row.id, {{kListId, listId}});
    }
    // A link stores the list of each end. If a link goes from t2 to k1 and k1 moves to another
    // list, only other_list_id changes; its list_id stays with t2's list.
    const RecordKind& itemLink = *RecordKinds::byType(QStringLiteral("item_link"));
    for (const StoredRow& row : change.store().where(itemLink, QStringLiteral("other_task_id"), taskId))
        change.update(itemLink, row.id, {{QStringLiteral("other_list_id"), listId}});
}

void removeListDependents(Change& change, const QString& listId)
{
    // Every row below the list carries its list_id (a moved to-do takes its
    // children along), so the content goes by the list's index, a kind at a
    // time; rows elsewhere that point at its to-dos are found in one look
    // each, not one per to-do.
    QStringList taskIds;
    // Gathered before the to-dos are removed below, since afterwards their ids could no longer be
    // looked up by list.
    for (const StoredRow& task : change.store().where(RecordKinds::task(), kListId, listId))
        taskIds << task.id;
    for (const RecordKind* kind : taskChildKinds())
        removeWhere(change, *kind, kListId, listId);
    // Links that start in this list went with the loop above; this catches the ones from other
    // lists, whose own list_id is different.
    removeAmong(change, *RecordKinds::byType(QStringLiteral("item_link")), QStringLiteral("other_task_id"), taskIds);
    removeAmong(change, *RecordKinds::byType(QStringLiteral("reminder")), kTaskId, taskIds);
    removeAmong(change, *RecordKinds::byType(QStringLiteral("read_marker")), kTaskId, taskIds);
    // The to-dos go after the rows that refer to them; taskChildKinds leaves them out, so they
    // need this line.
    removeWhere(change, RecordKinds::task(), kListId, listId);
    removeWhere(change, RecordKinds::listMembership(), kListId, listId);
    removeWhere(change, *RecordKinds::byType(QStringLiteral("list_preference")), kListId, listId);
}

void removeFolderDependents(Change& change, const QString& folderId)
{
    for (const StoredRow& list : change.store().where(RecordKinds::list(), QStringLiteral("shared_folder_id"), folderId)) {
        // The list row goes last, after its content, and has to be removed here because
        // removeListDependents leaves it standing.
        removeListDependents(change, list.id);
        change.remove(RecordKinds::list(), list.id);
    }
    removeWhere(change, RecordKinds::folderMembership(), QStringLiteral("shared_folder_id"), folderId);
}

void indexByTask(sql::Handle& h)
{
    // Comments have theirs already (the history's count of them).
    h.executeScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS notes_task ON notes (task_id);"
        "CREATE INDEX IF NOT EXISTS files_task ON files (task_id);"
        "CREATE INDEX IF NOT EXISTS subtasks_task ON subtasks (task_id);"
        "CREATE INDEX IF NOT EXISTS item_links_task ON item_links (task_id);"
        "CREATE INDEX IF NOT EXISTS item_links_other_task ON item_links (other_task_id);"
        "CREATE INDEX IF NOT EXISTS links_task ON links (task_id);"
        "CREATE INDEX IF NOT EXISTS pages_task ON pages (task_id);"
        "CREATE INDEX IF NOT EXISTS reminders_task ON reminders (task_id);"
        "CREATE INDEX IF NOT EXISTS read_markers_task ON read_markers (task_id);"));
}

} // namespace tf::server::RecordCascade
