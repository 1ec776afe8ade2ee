// Which commands an item may run now, and the titles and ticks they show.

#include "app/tasks/commands/TaskActions.h"

#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/tasks/list/TaskListViewController.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ForgivingRead.h"
#include "core/store/ListSort.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/desktop/AppPasteboard.h"

#include <QAction>

#include <algorithm>

namespace tf::app {

namespace {

// Values an item's represented object and the stored sort are compared with; shared also stands in
// when no sort is stored.
const QString shared = QStringLiteral("shared");
const QString manual = QStringLiteral("manual");

// An item that is off and was not checkable stays that way. When on, it is made checkable first,
// because Qt ignores setChecked on an item that isn't.
void setState(QAction* item, bool on)
{
    if (on || item->isCheckable()) {
        item->setCheckable(true);
        item->setChecked(on);
    }
}

} // namespace

// The return value says whether the item is enabled; title, tick and visibility are set on the
// way. Context menu items pass through here when the menu shows and again when chosen.
bool TaskActions::validate(QAction* item)
{
    const QString selector = kit::ActionRouter::selector(item);
    const bool listShown = model().selection() && model().selection()->kind() == Selection::Case::list;
    if (selector == QStringLiteral("toggleShowCompleted:")) {
        kit::ActionRouter::setTitle(item, pane_.showCompleted() ? tr("Hide Completed To-Dos") : tr("Show Completed To-Dos"));
        return true;
    }
    if (selector == QStringLiteral("setSort:")) {
        return validateSort(item);
    }
    if (selector == QStringLiteral("copyListAsText:")) {
        return listShown;
    }
    if (selector == QStringLiteral("paste:")) {
        return model().targetListID() && ProgramPasteboard::shared().text();
    }
    // A selector outside this list, such as turnIntoTodos: or searchTag:, is enabled without
    // looking at its targets.
    static const QStringList needTargets{QStringLiteral("toggleCompleted:"), QStringLiteral("toggleStarred:"),
        QStringLiteral("removeDueDate:"), QStringLiteral("dueToday:"), QStringLiteral("dueTomorrow:"),
        QStringLiteral("deleteTasks:"), QStringLiteral("copy:"), QStringLiteral("moveToList:"),
        QStringLiteral("copyLink:")};
    if (!needTargets.contains(selector)) {
        return true;
    }
    const std::vector<TaskRecord> targets = targetTasks(item);
    if (selector == QStringLiteral("toggleCompleted:")) {
        const QDateTime now = model().clock().now();
        const bool anyTodo = std::any_of(targets.begin(), targets.end(), [](const TaskRecord& t) { return t.isTodo(); });
        // A to-do whose completion is still pending counts as done, although its record is not yet
        // completed. One open and one completed to-do still give "Complete".
        const bool someOpen = std::any_of(targets.begin(), targets.end(), [&](const TaskRecord& t) {
            return t.isTodo() && !t.completed && !model().pendingCompletions().contains(t.id, now);
        });
        kit::ActionRouter::setTitle(item, someOpen || !anyTodo ? QStringLiteral("Complete") : QStringLiteral("Uncomplete"));
        return anyTodo;
    }
    if (selector == QStringLiteral("toggleStarred:")) {
        // all_of is true for an empty range, so without the first test an item with no targets
        // would read "Unstar".
        const bool allStarred = !targets.empty()
            && std::all_of(targets.begin(), targets.end(), [](const TaskRecord& t) { return t.starred; });
        kit::ActionRouter::setTitle(item, allStarred ? QStringLiteral("Unstar") : QStringLiteral("Star"));
        return !targets.empty();
    }
    if (selector == QStringLiteral("removeDueDate:")) {
        return std::any_of(targets.begin(), targets.end(), [](const TaskRecord& t) { return t.dueDate.has_value(); });
    }
    return !targets.empty();
}

bool TaskActions::validateSort(QAction* item)
{
    const std::optional<QString> listID = pane_.currentListID();
    const bool listShown = model().selection() && model().selection()->kind() == Selection::Case::list;
    std::optional<QString> stored;
    if (listShown && listID) {
        // The sort alone: a manual order naming every to-do stays unread.
        const auto sort = present::orFailed([&] { return model().store().listSort(*listID); });
        // The read and the sort inside it can each be missing; either way stored stays empty and
        // current becomes shared.
        if (sort && *sort) {
            stored = (*sort)->sort;
        }
    }
    const QString current = stored.value_or(shared);
    const bool inbox = selectedListIsInbox();
    const QVariant value = kit::ActionRouter::representedObject(item);
    // Undoes the hiding done below when the same item was last validated for the inbox.
    item->setVisible(true);
    if (value.typeId() != QMetaType::QString) {
        setState(item, false);
        return listShown;
    }
    const QString sort = value.toString();
    if (sort == shared) {
        kit::ActionRouter::setTitle(item, inbox ? tr("Manual Order") : tr("Shared Order"));
        // The inbox hides its manual item, so this one also takes the tick for a stored manual
        // order: manual in the inbox gives a ticked "Manual Order", elsewhere an unticked "Shared
        // Order".
        setState(item, current == shared || (inbox && current == manual));
    } else if (sort == manual) {
        item->setVisible(!inbox);
        setState(item, current == manual);
    } else {
        setState(item, current == sort);
    }
    return listShown;
}

} // namespace tf::app
