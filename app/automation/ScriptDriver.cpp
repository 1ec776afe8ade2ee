/*
 * Filters over lists that the caller already holds: views, tasks and menu items. The functions
 * keep no state and can be called in any order. The widget and action lists hold the caller's own
 * pointers, with null entries skipped, while the task lists are copies. Titles are compared
 * through ScriptLookups::sameText, identifiers exactly.
 */
#include "app/automation/ScriptDriver.h"

#include "app/automation/finders/ScriptLookups.h"

#include <QAction>
#include <QWidget>

namespace tf::app::ScriptDriver {

QWidget* firstView(const QString& identifier, const QList<QWidget*>& views)
{
    for (QWidget* view : views) {
        // Unnamed views are passed over, so an empty identifier finds none instead of the first
        // unnamed view.
        if (view && !view->objectName().isEmpty() && view->objectName() == identifier) {
            return view;
        }
    }
    return nullptr;
}

std::vector<TaskRecord> starredOnly(const std::vector<TaskRecord>& tasks)
{
    std::vector<TaskRecord> out;
    for (const TaskRecord& task : tasks) {
        if (task.starred) {
            out.push_back(task);
        }
    }
    return out;
}

std::vector<TaskRecord> tasksTitledAnyOf(const std::vector<TaskRecord>& tasks, const QStringList& titles)
{
    std::vector<TaskRecord> out;
    for (const TaskRecord& task : tasks) {
        // One test per task, so a title given twice still adds its task once.
        const bool named = std::any_of(titles.begin(), titles.end(),
            [&](const QString& title) { return ScriptLookups::sameText(task.title, title); });
        if (named) {
            out.push_back(task);
        }
    }
    return out;
}

QList<QAction*> nonSeparatorItems(const QList<QAction*>& items)
{
    QList<QAction*> out;
    for (QAction* item : items) {
        if (item && !item->isSeparator()) {
            out.append(item);
        }
    }
    return out;
}

QList<QWidget*> fullyVisibleViews(const QList<QWidget*>& views)
{
    QList<QWidget*> out;
    for (QWidget* view : views) {
        // Only height is measured: a view 40 high passes with 39 showing and drops out with 38.
        if (view && view->visibleRegion().boundingRect().height() >= view->height() - 1) {
            out.append(view);
        }
    }
    return out;
}

} // namespace tf::app::ScriptDriver
