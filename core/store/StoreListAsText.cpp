/*
 * Renders a list as plain text: the title, then a line per to-do in sorted order, each followed by
 * its indented subtasks. Lines are gathered first and joined at the end, so no newline trails.
 */
#include "core/store/Store.h"

#include <QStringList>

namespace tf {

namespace {

QString checkBox(bool completed)
{
    return completed ? QStringLiteral("\u2611") : QStringLiteral("\u2610");
}

QString taskLine(const TaskRecord& task)
{
    // A starred to-do due on 2024-03-09 reads "☐ Milk (due 2024-03-09) ★". The due date is stored
    // text and goes in unparsed.
    QString line = checkBox(task.completed) + QLatin1Char(' ') + task.title;
    if (task.dueDate)
        line += QStringLiteral(" (due ") + *task.dueDate + QLatin1Char(')');
    if (task.starred)
        line += QStringLiteral(" \u2605");
    return line;
}

QString subtaskLine(const SubtaskRecord& subtask)
{
    return QStringLiteral("    ") + checkBox(subtask.completed) + QLatin1Char(' ') + subtask.title;
}

} // namespace

QString Store::listAsText(const QString& listID, bool includeCompleted) const
{
    const std::optional<ListRecord> list = fetch<ListRecord>(listID);
    if (!list)
        return {};
    QStringList lines{list->title};
    for (const TaskRecord& task : sortedTasks(listID)) {
        // Skipping here, before the subtasks are read, hides a completed to-do's subtasks along
        // with it.
        if (!includeCompleted && task.completed)
            continue;
        lines.append(taskLine(task));
        // Completed subtasks always show: the flag is about to-dos.
        for (const SubtaskRecord& subtask : subtasks(task.id))
            lines.append(subtaskLine(subtask));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace tf
