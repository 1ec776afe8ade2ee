/*
 * Works out what happened between two looks at the data. The main `between` walks the later
 * snapshot's tasks, then its invitations, then its comments, and compares each with the mark of
 * what was seen; the helpers above it turn differences into events. Rows that are gone from the
 * later snapshot give no event. The rest maps event kinds to and from their text names, which must
 * stay in step with the enum.
 */
#include "core/activity/WatchEvent.h"

namespace tf {

namespace {

using Kind = WatchEvent::Kind;

Kind newKind(const TaskRecord& task)
{
    switch (task.kind()) {
    case TaskRecord::Kind::todo: return Kind::newTask;
    case TaskRecord::Kind::page: return Kind::newPage;
    case TaskRecord::Kind::link: return Kind::newLink;
    case TaskRecord::Kind::file: return Kind::newFile;
    }
    // Reached only if kind() gives a value outside the four cases; such a task counts as a plain
    // one.
    return Kind::newTask;
}

WatchEvent taskEvent(Kind kind, const TaskRecord& task, const std::optional<QString>& byID)
{
    return WatchEvent(kind, task.id, task.listID, task.title, byID, task.assigneeID, std::nullopt, std::nullopt);
}

// `seen` is null for a task the mark does not hold. Such a task can give three events in a fixed
// order: one that is new, assigned and already completed gives new-task, assigned, completed.
void addTaskEvents(const TaskRecord& task, const WatchMark::Item* seen, std::vector<WatchEvent>& out)
{
    if (!seen) {
        out.push_back(taskEvent(newKind(task), task, task.createdByID));
        // A new task may have no recorded assigner, in which case its creator is named. For a task
        // seen before there is no such fallback.
        if (task.assigneeID)
            out.push_back(taskEvent(Kind::assigned, task, task.assignedByID ? task.assignedByID : task.createdByID));
        if (task.completed)
            out.push_back(taskEvent(Kind::completed, task, task.completedByID));
        return;
    }
    // The event carries the new title, and no person, since none is passed for a rename.
    if (task.title != seen->title)
        out.push_back(taskEvent(Kind::renamed, task, std::nullopt));
    // Going from one assignee to another gives an event; clearing the assignee gives none.
    if (task.assigneeID && task.assigneeID != seen->assigneeID)
        out.push_back(taskEvent(Kind::assigned, task, task.assignedByID));
    // Reacts to the step from open to completed. Reopening a task gives no event.
    if (task.completed && !seen->completed)
        out.push_back(taskEvent(Kind::completed, task, task.completedByID));
}

WatchEvent invitationEvent(const WatchSnapshot::Invitation& invitation)
{
    // An invitation has no task, so taskID stays empty and listID holds the target's id, for a
    // folder too; isFolder tells the two apart.
    WatchEvent e(Kind::invited, QString(), invitation.targetID, invitation.title, invitation.invitedByID,
        std::nullopt, std::nullopt, std::nullopt);
    e.invitationID = invitation.id;
    e.isFolder = invitation.isFolder;
    return e;
}

WatchEvent commentEvent(const CommentRecord& comment, const WatchSnapshot& later)
{
    // The task may be absent from the snapshot. The comment is still reported, with an empty title
    // and no assignee.
    const auto task = later.tasks.find(comment.taskID);
    const bool known = task != later.tasks.end();
    return WatchEvent(Kind::comment, comment.taskID, comment.listID, known ? task->second.title : QString(),
        comment.authorID, known ? task->second.assigneeID : std::nullopt, comment.id, comment.text);
}

} // namespace

const std::array<WatchEvent::Kind, 9>& WatchEvent::allKinds()
{
    static const std::array<Kind, 9> kinds{Kind::newTask, Kind::newPage, Kind::newLink, Kind::newFile,
        Kind::completed, Kind::assigned, Kind::comment, Kind::renamed, Kind::invited};
    return kinds;
}

std::optional<WatchEvent::Kind> WatchEvent::kindFromRawValue(QStringView raw)
{
    // "new-note" is accepted on reading as another name for newPage, but rawValue writes
    // "new-page", so this name does not survive a round trip.
    if (raw == u"new-note")
        return Kind::newPage;
    // Searches allKinds, so a kind left out of that array could be written but not read back.
    for (Kind kind : allKinds()) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

QString WatchEvent::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::newTask: return QStringLiteral("new-task");
    case Kind::newPage: return QStringLiteral("new-page");
    case Kind::newLink: return QStringLiteral("new-link");
    case Kind::newFile: return QStringLiteral("new-file");
    case Kind::completed: return QStringLiteral("completed");
    case Kind::assigned: return QStringLiteral("assigned");
    case Kind::comment: return QStringLiteral("comment");
    case Kind::renamed: return QStringLiteral("renamed");
    case Kind::invited: return QStringLiteral("invited");
    }
    return {};
}

WatchEvent::WatchEvent(Kind kind, QString taskID, QString listID, QString title, std::optional<QString> byID,
    std::optional<QString> assigneeID, std::optional<QString> commentID, std::optional<QString> text)
    : kind(kind)
    , taskID(std::move(taskID))
    , listID(std::move(listID))
    , title(std::move(title))
    , byID(std::move(byID))
    , assigneeID(std::move(assigneeID))
    , commentID(std::move(commentID))
    , text(std::move(text))
{
}

std::vector<WatchEvent> WatchEvent::between(const WatchMark& seen, const WatchSnapshot& later)
{
    std::vector<WatchEvent> out;
    for (const auto& [id, task] : later.tasks) {
        const auto item = seen.tasks.find(id);
        addTaskEvents(task, item == seen.tasks.end() ? nullptr : &item->second, out);
    }
    for (const auto& [id, invitation] : later.invitations) {
        // Invitations and comments are compared by id alone, so an edit to one already seen gives
        // no event.
        if (!seen.invitations.contains(id))
            out.push_back(invitationEvent(invitation));
    }
    for (const auto& [id, comment] : later.comments) {
        if (!seen.comments.contains(id))
            out.push_back(commentEvent(comment, later));
    }
    return out;
}

std::vector<WatchEvent> WatchEvent::between(const WatchSnapshot& earlier, const WatchSnapshot& later)
{
    // Reduces the earlier snapshot to a mark, so both overloads follow the same rules.
    return between(WatchMark(earlier), later);
}

} // namespace tf
