#pragma once

#include "server/store/RecordKind.h"

#include <QString>

#include <vector>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class Change;

// The rows that go with a deleted or moved record, written into the same
// change (one deletion group).
namespace RecordCascade {

// The eight kinds that hang below a list: tasks, notes, comments, files,
// subtasks, item links, links, pages.
const std::vector<const RecordKind*>& listChildKinds();
// The seven of those that hang below a to-do.
const std::vector<const RecordKind*>& taskChildKinds();

// A to-do's children, the item links pointing at it, and everyone's
// reminders and read markers of it.
void removeTaskDependents(Change& change, const QString& taskId);
// A moved to-do takes its children along (and item links pointing at it
// follow with their other_list_id).
void moveTaskChildren(Change& change, const QString& taskId, const QString& listId);
// Everything of a list but the list row: content, memberships, list
// preferences, and the reminders and read markers of its to-dos.
void removeListDependents(Change& change, const QString& listId);
// A shared folder's lists with everything in them, and its memberships.
void removeFolderDependents(Change& change, const QString& folderId);

// The indexes of the lookups above by to-do (a migration step): without
// them each lookup reads its whole table, every user's rows.
void indexByTask(sql::Handle& h);

} // namespace RecordCascade

} // namespace tf::server
