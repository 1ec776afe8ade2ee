/*
 * Decides who may create, change, move or delete a to-do, and fills in the fields the server owns.
 * Creates and updates share their checks: each helper takes the pushed fields and the stored row,
 * null for a create, and judges the row as it would become. Checks run before stamp(), which may
 * turn a completion into a repeat and then records who did what, when and through what. Moves and
 * deletes pass on to the rows that depend on the to-do.
 */
#include "server/records/TaskRules.h"

#include "core/model/rules/Limits.h"
#include "server/model/Change.h"
#include "server/records/LimitRefusal.h"
#include "server/records/OwnAgentAssignment.h"
#include "server/records/RecordCascade.h"
#include "server/records/RecordPush.h"
#include "server/records/Recurrence.h"
#include "server/request/ApiFailure.h"

namespace tf::server {

namespace {

const QString kListId = QStringLiteral("list_id");
const QString kCompleted = QStringLiteral("completed");
const QString kAssignee = QStringLiteral("assignee_id");
const QString kDueDate = QStringLiteral("due_date");

JSONValue valueIn(const JSONValue::Object& fields, const QString& key, const StoredRow* current)
{
    auto it = fields.find(key);
    // A pushed value wins even when it is null, so clearing a field isn't mistaken for leaving it
    // alone.
    if (it != fields.end())
        return it->second;
    return current ? current->value(key) : JSONValue();
}

JSONValue viaOf(const RecordPush& push)
{
    // An empty via is stored as null.
    return push.call.caller.via.isEmpty() ? JSONValue() : JSONValue(push.call.caller.via);
}

void checkCompletedKind(const JSONValue::Object& fields, const StoredRow* current)
{
    const JSONValue kind = valueIn(fields, QStringLiteral("kind"), current);
    // No kind counts as a to-do. Since both values may come from either side, completing a page is
    // refused, and so is turning a completed to-do into a page.
    const bool todo = kind.isNull() || kind == JSONValue("todo");
    if (!todo && valueIn(fields, kCompleted, current) == JSONValue(true))
        throw ApiFailure::invalidField(kCompleted, QStringLiteral("is only for to-dos"),
            QStringLiteral("Only to-dos can be completed"));
}

void checkAssignee(RecordPush& push, const JSONValue::Object& fields, const StoredRow* current)
{
    const QString assignee = valueIn(fields, kAssignee, current).stringValue().value_or(QString());
    if (assignee.isEmpty())
        return;
    const QString listId = valueIn(fields, kListId, current).stringValue().value_or(QString());
    // joinList() is tried only for an assignee who can't already read the list; the push is
    // refused when that fails too.
    if (!Access::readsList(push.before(), listId, assignee) && !OwnAgentAssignment::joinList(push, listId, assignee))
        throw ApiFailure::invalidField(kAssignee, QStringLiteral("has no access to this list"),
            QStringLiteral("That person can't see this list"));
}

// A completed repeating to-do opens again with its due date moved on.
bool repeatInstead(RecordPush& push, JSONValue::Object& fields, const StoredRow* current)
{
    const QString unit = valueIn(fields, QStringLiteral("recurrence_type"), current).stringValue().value_or(QString());
    if (unit.isEmpty())
        return false;
    const int interval = static_cast<int>(
        valueIn(fields, QStringLiteral("recurrence_interval"), current).intValue().value_or(1));
    const QString dueText = valueIn(fields, kDueDate, current).stringValue().value_or(QString());
    std::optional<QDate> due;
    if (!dueText.isEmpty())
        due = QDate::fromString(dueText, QStringLiteral("yyyy-MM-dd"));
    // Today is that of the user who completes the to-do, in their own time zone.
    const QDate next = Recurrence::nextDue(due, unit, interval, Recurrence::today(push.call.h, push.userId(), push.call.now));
    // With no next date, fields stay untouched and the to-do is simply completed.
    if (!next.isValid())
        return false;
    // Replaces a due date sent in the same push, which has already served as the starting point.
    fields[kDueDate] = next.toString(QStringLiteral("yyyy-MM-dd"));
    fields[kCompleted] = false;
    return true;
}

// The server's stamps for a change of completion or assignee.
void stamp(RecordPush& push, JSONValue::Object& fields, const StoredRow* current)
{
    auto completed = fields.find(kCompleted);
    // Only the step from open to completed counts. Sending true again for a completed to-do must
    // not move its due date once more.
    const bool completing = completed != fields.end() && completed->second == JSONValue(true)
        && !(current && current->value(kCompleted) == JSONValue(true));
    // After a repeat the value is false, so the code below clears the completion stamps instead of
    // setting them.
    if (completing && repeatInstead(push, fields, current))
        completed = fields.find(kCompleted);
    if (completed != fields.end()) {
        const bool done = completed->second == JSONValue(true);
        // Skipped when true is sent over a stored true, which keeps the first completer and time.
        // False clears the stamps each time.
        if (!current || current->value(kCompleted) != completed->second || !done) {
            fields[QStringLiteral("completed_at")] = done ? JSONValue(push.now()) : JSONValue();
            fields[QStringLiteral("completed_by_id")] = done ? JSONValue(push.userId()) : JSONValue();
            fields[QStringLiteral("completed_via")] = done ? viaOf(push) : JSONValue();
        }
    }
    auto assignee = fields.find(kAssignee);
    // Goes by the key being present, not by a new value: naming the same assignee again renews the
    // stamps, and null clears them. Either way agent_claimed starts over.
    if (assignee != fields.end()) {
        const bool set = !assignee->second.isNull();
        fields[QStringLiteral("assigned_by_id")] = set ? JSONValue(push.userId()) : JSONValue();
        fields[QStringLiteral("assigned_at")] = set ? JSONValue(push.now()) : JSONValue();
        fields[QStringLiteral("assigned_via")] = set ? viaOf(push) : JSONValue();
        fields[QStringLiteral("agent_claimed")] = JSONValue();
    }
}

} // namespace

void TaskRules::prepareCreate(RecordPush& push, JSONValue::Object& fields)
{
    push.requireWriteScope();
    const QString listId = fields[kListId].stringValue().value_or(QString());
    // Comes before the limit, so a caller without rights isn't told that the list is full.
    push.requireOnList(listId, Role::Action::WriteTasks);
    // The new to-do isn't counted yet, so a list already at the maximum refuses it.
    if (push.tasksInList(listId) >= maxTasksPerList)
        throw LimitRefusal::full(Limits::listFullText(), maxTasksPerList);
    // Must precede stamp(): a repeat sets completed to false, which would hide the completion of
    // something that is no to-do.
    checkCompletedKind(fields, nullptr);
    checkAssignee(push, fields, nullptr);
    stamp(push, fields, nullptr);
    // Written last, over anything the request sent for these fields.
    fields[QStringLiteral("created_by_id")] = push.userId();
    fields[QStringLiteral("created_via")] = viaOf(push);
}

void TaskRules::prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed)
{
    push.requireWriteScope();
    push.requireOnList(current.text(kListId), Role::Action::WriteTasks);
    // A move needs the right to write in both lists, the one left and the one entered.
    if (changed.count(kListId))
        push.requireOnList(changed[kListId].stringValue().value_or(QString()), Role::Action::WriteTasks);
    checkCompletedKind(changed, &current);
    if (changed.count(kAssignee))
        checkAssignee(push, changed, &current);
    stamp(push, changed, &current);
}

void TaskRules::afterUpdate(RecordPush& push, const StoredRow& before, const StoredRow& after)
{
    // The to-do's children are moved along only when its list really changed.
    if (before.text(kListId) != after.text(kListId))
        RecordCascade::moveTaskChildren(push.change(), after.id, after.text(kListId));
}

void TaskRules::prepareDelete(RecordPush& push, const StoredRow& current)
{
    push.requireWriteScope();
    push.requireOnList(current.text(kListId), Role::Action::WriteTasks);
    // Reached only once scope and role have passed, since it already writes to the change.
    RecordCascade::removeTaskDependents(push.change(), current.id);
}

} // namespace tf::server
