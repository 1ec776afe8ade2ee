/*
 * Builds, copies and compares the rows of the to-do table, each holding one variant value whose
 * active alternative gives its kind. The methods that return a changed to-do row copy the shared
 * content, edit the copy and wrap it anew, so other rows holding the old content never see the
 * change. Equality looks at the whole value and the bare flag, while keys look only at identity,
 * so two rows can share a key and still differ.
 */
#include "app/tasks/list/TaskListRow.h"

namespace tf::app {

bool TaskListRow::operator==(const TaskListRow& other) const
{
    const TaskRowContent* mine = content();
    const TaskRowContent* theirs = other.content();
    if (mine || theirs) {
        // A to-do row never equals a row of another kind, nor a bare row a whole one, even over
        // the same content. Copies sharing one content skip the comparison field by field.
        // madeFrom_ takes no part.
        return mine && theirs && bare_ == other.bare_ && (mine == theirs || *mine == *theirs);
    }
    if (kind() != other.kind()) {
        return false;
    }
    // Boxed values are compared by what they point at: comparing the variants would compare
    // addresses, and two equal headers made apart would differ.
    if (const Header* header = sectionHeader()) {
        return *header == *other.sectionHeader();
    }
    if (const TaskListInvitation* invitation = pendingInvitation()) {
        return *invitation == *other.pendingInvitation();
    }
    return value_ == other.value_;
}

std::vector<TaskListRow> TaskListRow::bareTasks(std::vector<TaskRowContent> contents)
{
    const auto block = std::make_shared<const std::vector<TaskRowContent>>(std::move(contents));
    std::vector<TaskListRow> rows;
    rows.reserve(block->size());
    for (const TaskRowContent& content : *block) {
        // Each pointer aims at one element but shares ownership of the block, so the whole block
        // lives until the last row using it is gone.
        rows.push_back(bareTask(Content(block, &content)));
    }
    return rows;
}

TaskListRow TaskListRow::bareTask(std::shared_ptr<const TaskRowContent> content)
{
    TaskListRow row(std::move(content));
    row.bare_ = true;
    return row;
}

TaskListRow TaskListRow::withState(const TaskRowState& state) const
{
    // Needs a to-do row, as content() is null for the other kinds.
    TaskRowContent redrawn = *content();
    redrawn.state = state;
    TaskListRow row = task(std::move(redrawn));
    row.bare_ = bare_;
    row.madeFrom_ = madeFrom_;
    return row;
}

TaskListRow TaskListRow::inSection(const std::optional<QString>& key) const
{
    TaskListRow row = task(content()->inSection(key));
    row.bare_ = bare_;
    return row;
}

TaskListRow TaskListRow::withFacts(const TaskRowContent& read) const
{
    TaskRowContent whole = *content();
    whole.listName = read.listName;
    whole.subtasksDone = read.subtasksDone;
    whole.subtasksTotal = read.subtasksTotal;
    whole.comments = read.comments;
    whole.unreadComments = read.unreadComments;
    whole.links = read.links;
    whole.detail = read.detail;
    whole.agentStatus = read.agentStatus;
    whole.agent = read.agent;
    TaskListRow row = task(std::move(whole));
    // A bare row hands over its own content. A whole one passes on the bare content it already
    // came from, so reading facts again keeps the first origin.
    row.madeFrom_ = bare_ ? std::get<Content>(value_) : madeFrom_;
    return row;
}

QString TaskListRow::diffKey() const
{
    switch (kind()) {
    case Kind::task:
        return QStringLiteral("t:") + content()->rowKey() + QStringLiteral(":")
            + (content()->task.completed ? QStringLiteral("true") : QStringLiteral("false"));
    case Kind::completedToggle:
        return QStringLiteral("completed-toggle");
    case Kind::empty:
        return QStringLiteral("empty");
    case Kind::header:
        return QStringLiteral("h:") + sectionHeader()->title + QStringLiteral("|") + sectionHeader()->owner.value_or(QString());
    case Kind::invitation:
        return QStringLiteral("invite:") + pendingInvitation()->membershipID;
    }
    return {};
}

bool TaskListRow::sameKey(const TaskListRow& other) const
{
    if (kind() != other.kind()) {
        return false;
    }
    const TaskRowContent* mine = content();
    const TaskRowContent* theirs = other.content();
    if (mine && theirs) {
        return mine == theirs
            || (mine->task.id == theirs->task.id && mine->task.completed == theirs->task.completed
                && mine->section == theirs->section);
    }
    return diffKey() == other.diffKey();
}

int TaskListRow::height(Kind kind)
{
    switch (kind) {
    case Kind::task:
        return 46;
    case Kind::completedToggle:
        return 40;
    case Kind::empty:
        return 80;
    case Kind::header:
        return 30;
    case Kind::invitation:
        return 200;
    }
    return 46;
}

int TaskListRow::height() const
{
    return height(kind());
}

} // namespace tf::app
