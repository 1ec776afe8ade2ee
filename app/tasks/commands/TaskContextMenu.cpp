// The to-do table's context menu: which rows it acts on, its items in
// order with the conditions that leave them out, the ring on a row the menu
// means without selecting it, and the submenus to assign and move.

#include "app/tasks/commands/TaskActions.h"

#include "app/shell/AppModel.h"
#include "app/shell/AssignChoice.h"
#include "app/shell/ThemeColor.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ForgivingRead.h"
#include "core/present/QuickAdd.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/MenuInk.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <set>

namespace tf::app {

// A click on a selected row, or on no row, means the whole selection. With just one row selected,
// a click elsewhere moves the selection there. Otherwise the selection stays and the clicked row
// gets the ring: selection {A, B} and a click on C give target C, ring C.
TaskActions::MenuTargets TaskActions::menuTargets(const std::optional<QString>& clicked, const QStringList& selection)
{
    if (!clicked || selection.contains(*clicked)) {
        return {selection, false, std::nullopt};
    }
    if (selection.size() == 1) {
        return {{*clicked}, true, std::nullopt};
    }
    return {{*clicked}, false, *clicked};
}

QStringList TaskActions::tags(const std::vector<TaskRecord>& tasks)
{
    // The set drops repeats and sorts: #milk and #eggs in one title and #milk in another give
    // eggs, milk.
    std::set<QString> found;
    for (const TaskRecord& task : tasks) {
        for (const QString& tag : QuickAdd::hashtags(task.title)) {
            found.insert(tag);
        }
    }
    return QStringList(found.begin(), found.end());
}

QString TaskActions::deleteTitle(const std::vector<TaskRecord::Kind>& kinds)
{
    // An empty or single selection gets the plain title whatever its kind; one item that is not a
    // to-do turns "To-Dos" into "Items".
    const int count = static_cast<int>(kinds.size());
    if (count <= 1) {
        return tr("Delete");
    }
    const bool allTodos = std::all_of(kinds.begin(), kinds.end(), [](TaskRecord::Kind k) { return k == TaskRecord::Kind::todo; });
    return allTodos ? tr("Delete %n To-Dos", nullptr, count) : tr("Delete %n Items", nullptr, count);
}

// Refills the menu for each opening. The targets are settled first, since the items and their
// later validation depend on them.
void TaskActions::menuNeedsUpdate(QMenu& menu, int clickedRow)
{
    menu.clear();
    menu_ = &menu;
    std::optional<QString> clicked;
    const std::vector<TaskListRow>& rows = pane_.rowsAsMade();
    // A row outside the range, or one with no task content, leaves clicked empty, so the menu
    // falls back to the selection.
    if (clickedRow >= 0 && clickedRow < static_cast<int>(rows.size())) {
        if (const TaskRowContent* content = rows[static_cast<std::size_t>(clickedRow)].content()) {
            clicked = content->task.id;
        }
    }
    const MenuTargets chosen = menuTargets(clicked, model().selectedTaskIDs());
    if (chosen.selectClicked) {
        pane_.table()->selectRows({clickedRow}, false);
    }
    menuTargetIDs_ = chosen.targets;
    pane_.setMenuRingID(chosen.ring);
    // The same menu may be filled many times; the unique connection keeps menuDidClose from being
    // called once per filling.
    connect(&menu, &QMenu::aboutToHide, this, &TaskActions::menuDidClose, Qt::UniqueConnection);

    std::vector<TaskRecord> targets;
    const Store& store = model().store();
    for (const QString& id : chosen.targets) {
        // A record that can't be read or is gone is left out of the items' conditions, though its
        // id stays in menuTargetIDs_.
        const auto read = present::orFailed([&] { return store.fetch<TaskRecord>(id); });
        if (read && *read) {
            targets.push_back(**read);
        }
    }
    // Guards addMenuItems and assignMenu, which take the first target without checking. With no
    // targets the menu stays empty.
    if (!targets.empty()) {
        addMenuItems(menu, targets);
    }
    watchMenu(menu);
}

// Validates each menu as it is about to show, submenus included. It has to run after the items are
// added, because it finds submenus by walking the actions present at that time.
void TaskActions::watchMenu(QMenu& menu)
{
    QPointer<QMenu> watched(&menu);
    connect(&menu, &QMenu::aboutToShow, this, [this, watched] {
        if (watched) {
            validateMenu(*watched);
        }
    });
    for (QAction* item : menu.actions()) {
        if (QMenu* sub = item->menu()) {
            watchMenu(*sub);
        }
    }
}

// Separators and the actions that open submenus carry no selector and are left as they are.
// handles() is asked first, so a command without an answer keeps the title it was built with.
void TaskActions::validateMenu(QMenu& menu)
{
    for (QAction* item : menu.actions()) {
        const QString selector = kit::ActionRouter::selector(item);
        if (!selector.isEmpty()) {
            // A command no piece answers yet stays in its place, disabled.
            item->setEnabled(handles(selector) && validate(item));
        }
    }
}

// Drops the ring but leaves menuTargetIDs_, so the rows the menu meant are still known after it
// has closed.
void TaskActions::menuDidClose()
{
    if (pane_.menuRingID()) {
        pane_.setMenuRingID(std::nullopt);
    }
}

// The menu owns the item. The selector stored on it links validation and perform, and the item is
// passed along so that its represented object travels with the command.
QAction* TaskActions::addMenuItem(QMenu& menu, const QString& title, const QString& selector)
{
    auto* item = new QAction(&menu);
    kit::ActionRouter::setSelector(item, selector);
    kit::ActionRouter::setTitle(item, title);
    QPointer<TaskActions> self(this);
    connect(item, &QAction::triggered, this, [self, item] {
        // Validated again: the store may have changed while the menu was open.
        if (self && self->validate(item)) {
            self->perform(kit::ActionRouter::selector(item), item);
        }
    });
    menu.addAction(item);
    return item;
}

void TaskActions::addMenuItems(QMenu& menu, const std::vector<TaskRecord>& targets)
{
    const auto isTodo = [](const TaskRecord& t) { return t.isTodo(); };
    const std::size_t others = static_cast<std::size_t>(std::count_if(targets.begin(), targets.end(), std::not_fn(isTodo)));
    if (others > 0) {
        addMenuItem(menu, others == 1 ? tr("Turn Into To-do") : tr("Turn Into To-dos"), QStringLiteral("turnIntoTodos:"));
        menu.addSeparator();
    }
    // True when at least one target is a to-do. A link and a to-do (1 < 2) get both "Turn Into
    // To-do" and "Complete"; a lone link (1 < 1) gets no "Complete".
    if (others < targets.size()) {
        addMenuItem(menu, QStringLiteral("Complete"), QStringLiteral("toggleCompleted:"));
    }
    // The title is a starting value: validate turns it into "Unstar" when all targets are starred,
    // as it does for "Complete" above.
    addMenuItem(menu, QStringLiteral("Star"), QStringLiteral("toggleStarred:"));
    menu.addSeparator();
    addMenuItem(menu, QStringLiteral("Due Today"), QStringLiteral("dueToday:"));
    addMenuItem(menu, QStringLiteral("Due Tomorrow"), QStringLiteral("dueTomorrow:"));
    if (std::any_of(targets.begin(), targets.end(), [](const TaskRecord& t) { return t.dueDate.has_value(); })) {
        addMenuItem(menu, QStringLiteral("Remove Due Date"), QStringLiteral("removeDueDate:"));
    }
    const QString& firstList = targets.front().listID;
    // The choices of assignee come from one list, so targets spread over several lists get no
    // submenu.
    if (std::all_of(targets.begin(), targets.end(), [&](const TaskRecord& t) { return t.listID == firstList; })) {
        assignMenu(menu, targets);
    }
    menu.addSeparator();
    moveMenu(menu);
    addMenuItem(menu, tr("Copy"), QStringLiteral("copy:"));
    addMenuItem(menu, tr("Copy Link"), QStringLiteral("copyLink:"));
    if (targets.size() == 1 && targets.front().isWebLink()) {
        addMenuItem(menu, tr("Refresh Link Details"), QStringLiteral("refreshLinkDetails:"));
    }
    for (const QString& tag : tags(targets)) {
        QAction* search = addMenuItem(menu, QStringLiteral("Search #") + tag, QStringLiteral("searchTag:"));
        kit::ActionRouter::setRepresentedObject(search, tag);
    }
    menu.addSeparator();
    std::vector<TaskRecord::Kind> kinds;
    for (const TaskRecord& t : targets) {
        kinds.push_back(t.kind());
    }
    addMenuItem(menu, deleteTitle(kinds), QStringLiteral("deleteTasks:"));
}

// Expects at least one target and all of them in the same list, since the choices are read from
// the first one's list.
QMenu* TaskActions::assignMenu(QMenu& menu, const std::vector<TaskRecord>& targets)
{
    QMenu* sub = menu.addMenu(tr("Assign To"));
    sub->menuAction()->setObjectName(QStringLiteral("assignTo"));
    for (const detail::AssignChoice& choice : detail::assignChoices(targets.front().listID, model())) {
        // An agent's owner follows its name, in the quieter colour.
        const std::optional<QString>& owner = choice.member.owner;
        // The owner is part of the title text; setTail below then marks that same text for the
        // secondary colour.
        const QString title = owner ? choice.member.name + QStringLiteral(" ") + *owner : choice.name;
        QAction* item = addMenuItem(*sub, title, QStringLiteral("assignSelected:"));
        if (owner) {
            kit::MenuInk::setTail(*item, *owner, themeColor(model().palette().colors.fgSecondary));
        }
        kit::ActionRouter::setRepresentedObject(item, choice.id);
        item->setCheckable(true);
        // Ticked when all targets share this assignee. With one assigned and one not, no choice is
        // ticked.
        item->setChecked(std::all_of(targets.begin(), targets.end(),
            [&](const TaskRecord& t) { return t.assigneeID == choice.id; }));
    }
    if (std::any_of(targets.begin(), targets.end(), [](const TaskRecord& t) { return t.assigneeID.has_value(); })) {
        sub->addSeparator();
        // Uses the same selector as the choices above but carries no represented object, which is
        // what sets it apart from assigning someone.
        addMenuItem(*sub, tr("Unassign"), QStringLiteral("assignSelected:"));
    }
    return sub;
}

QMenu* TaskActions::moveMenu(QMenu& menu)
{
    QMenu* sub = menu.addMenu(tr("Move to List"));
    sub->menuAction()->setObjectName(QStringLiteral("moveToList"));
    // A failed read gives an empty submenu, not a missing one.
    const std::vector<ListRecord> lists = present::orNeutral([&] { return model().store().lists(); }, std::vector<ListRecord>());
    for (const ListRecord& list : lists) {
        QAction* item = addMenuItem(*sub, list.isInbox ? tr("Inbox") : list.title, QStringLiteral("moveToList:"));
        kit::ActionRouter::setRepresentedObject(item, list.id);
    }
    return sub;
}

} // namespace tf::app
