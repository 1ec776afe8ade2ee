#include "app/automation/ScriptLookups.h"

namespace tf::app::ScriptLookups {

bool sameText(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

std::optional<ListRecord> listNamed(const QString& name, const std::vector<ListRecord>& lists)
{
    const bool inbox = name == QStringLiteral("Inbox");
    for (const ListRecord& list : lists) {
        if (sameText(list.title, name) || (inbox && list.isInbox)) {
            return list;
        }
    }
    return std::nullopt;
}

std::optional<TaskRecord> taskTitled(const QString& title, const std::vector<TaskRecord>& tasks)
{
    for (const TaskRecord& task : tasks) {
        if (sameText(task.title, title)) {
            return task;
        }
    }
    return std::nullopt;
}

} // namespace tf::app::ScriptLookups
