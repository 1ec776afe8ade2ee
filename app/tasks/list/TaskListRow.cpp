#include "app/tasks/list/TaskListRow.h"

namespace tf::app {

bool TaskListRow::operator==(const TaskListRow& other) const
{
    const TaskRowContent* mine = content();
    const TaskRowContent* theirs = other.content();
    if (mine || theirs) {
        return mine && theirs && (mine == theirs || *mine == *theirs);
    }
    return value_ == other.value_;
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
