/*
 * Runs commands on a pane's to-dos: perform() finds the method for a selector, and the method
 * works out its targets and acts on them through the model. Targets come from the context menu
 * when the sending item belongs to it, otherwise from the selection. Batch reads that fail are
 * repeated one id at a time, so one unreadable row does not cost the others. Undo steps for
 * completing and starring call the same setter with the flag reversed, while the step for due
 * dates writes back the dates saved before the change.
 */
#include "app/tasks/commands/TaskActions.h"

#include "app/shell/AppModel.h"
#include "app/shell/PaneHost.h"
#include "app/shell/SlicedLoop.h"
#include "app/tasks/list/TaskListViewController.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ForgivingRead.h"
#include "core/store/NarrowReads.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/themes/StoreAppearance.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/UndoManager.h"

#include <QAction>
#include <QMenu>
#include <QThread>

#include <QHash>

#include <map>

namespace tf::app {

namespace {

// The menu an item sits in at the top of its submenus, if any.
const QMenu* topMenu(const QAction* item)
{
    const QMenu* menu = nullptr;
    // An action can be attached to several widgets; the first one that is a menu counts.
    for (QObject* holder : item->associatedObjects()) {
        if ((menu = qobject_cast<const QMenu*>(holder))) {
            break;
        }
    }
    // Climbs from each menu's own action to the menu holding that action, until a menu is held by
    // none. An item in a submenu of a context menu thus yields the context menu. The cap of 16
    // ends the walk should menus ever hold one another in a circle.
    for (int depth = 0; menu && depth < 16; ++depth) {
        const QMenu* outer = nullptr;
        for (QObject* holder : menu->menuAction()->associatedObjects()) {
            if ((outer = qobject_cast<const QMenu*>(holder))) {
                break;
            }
        }
        if (!outer) {
            return menu;
        }
        menu = outer;
    }
    return menu;
}

} // namespace

// As a child of the pane this object is deleted with it at the latest, which is what allows pane_
// to be a plain reference.
TaskActions::TaskActions(TaskListViewController& pane, Options options)
    : QObject(&pane), pane_(pane), options_(std::move(options))
{
}

TaskActions::~TaskActions() = default;

AppModel& TaskActions::model() const
{
    // The pane must have a model before a command runs, as the pointer is followed unchecked.
    return *pane_.model();
}

const QStringList& TaskActions::selectors()
{
    // handles() answers from this list but perform() from its two maps, so a new selector belongs
    // in both places. In the list alone it would be claimed and then do nothing; in a map alone
    // handles() would deny it.
    static const QStringList all{QStringLiteral("toggleCompleted:"), QStringLiteral("toggleStarred:"),
        QStringLiteral("dueToday:"), QStringLiteral("dueTomorrow:"), QStringLiteral("removeDueDate:"),
        QStringLiteral("turnIntoTodos:"), QStringLiteral("deleteTasks:"), QStringLiteral("moveToList:"),
        QStringLiteral("assignSelected:"), QStringLiteral("refreshLinkDetails:"), QStringLiteral("setSort:"),
        QStringLiteral("copy:"), QStringLiteral("paste:"), QStringLiteral("copyListAsText:"),
        QStringLiteral("selectAll:"), QStringLiteral("searchTag:"), QStringLiteral("showTaskHistory:"),
        QStringLiteral("editTitle:"), QStringLiteral("quickLookSelection:"), QStringLiteral("pickFilesToAdd:"),
        QStringLiteral("copyLink:")};
    return all;
}

bool TaskActions::handles(const QString& selector) const
{
    return selectors().contains(selector);
}

void TaskActions::perform(const QString& selector, QAction* sender)
{
    Q_ASSERT(QThread::currentThread() == thread());
    using Command = void (TaskActions::*)(QAction*);
    static const std::map<QString, Command> withSender{
        {QStringLiteral("toggleCompleted:"), &TaskActions::toggleCompleted},
        {QStringLiteral("toggleStarred:"), &TaskActions::toggleStarred},
        {QStringLiteral("dueToday:"), &TaskActions::dueToday},
        {QStringLiteral("dueTomorrow:"), &TaskActions::dueTomorrow},
        {QStringLiteral("removeDueDate:"), &TaskActions::removeDueDate},
        {QStringLiteral("turnIntoTodos:"), &TaskActions::turnIntoTodos},
        {QStringLiteral("deleteTasks:"), &TaskActions::deleteTasks},
        {QStringLiteral("moveToList:"), &TaskActions::moveToList},
        {QStringLiteral("assignSelected:"), &TaskActions::assignSelected},
        {QStringLiteral("refreshLinkDetails:"), &TaskActions::refreshLinkDetails},
        {QStringLiteral("setSort:"), &TaskActions::setSort},
        {QStringLiteral("copy:"), &TaskActions::copy},
        {QStringLiteral("copyLink:"), &TaskActions::copyLink},
        {QStringLiteral("searchTag:"), &TaskActions::searchTag},
    };
    using Plain = void (TaskActions::*)();
    static const std::map<QString, Plain> plain{
        {QStringLiteral("paste:"), &TaskActions::paste},
        {QStringLiteral("copyListAsText:"), &TaskActions::copyListAsText},
        {QStringLiteral("selectAll:"), &TaskActions::selectAll},
        {QStringLiteral("showTaskHistory:"), &TaskActions::showTaskHistory},
        {QStringLiteral("editTitle:"), &TaskActions::editTitle},
        {QStringLiteral("quickLookSelection:"), &TaskActions::quickLookSelection},
        {QStringLiteral("pickFilesToAdd:"), &TaskActions::pickFilesToAdd},
    };
    // A selector found in neither map is ignored without a message.
    if (const auto found = withSender.find(selector); found != withSender.end()) {
        (this->*found->second)(sender);
    } else if (const auto other = plain.find(selector); other != plain.end()) {
        (this->*other->second)();
    }
}

kit::UndoManager* TaskActions::undoManager() const
{
    // A manager given in the options wins over the one of the window's host. With neither, the
    // result is null and the callers still do their work, only without an undo step.
    if (options_.undo) {
        return options_.undo;
    }
    PaneHost* host = PaneHost::of(pane_.window());
    return host ? &host->undoManager() : nullptr;
}

QStringList TaskActions::targetIDs(const QAction* sender) const
{
    // The menu's targets count only for items of that very menu or its submenus. With A selected
    // and menuTargetIDs_ holding B, an item inside menu_ acts on B, while a command with no
    // sender, or one from another menu, acts on A.
    if (sender && menuTargetIDs_ && menu_ && topMenu(sender) == menu_) {
        return *menuTargetIDs_;
    }
    return model().selectedTaskIDs();
}

std::vector<TaskRecord> TaskActions::targetTasks(const QAction* sender) const
{
    std::vector<TaskRecord> tasks;
    const Store& store = model().store();
    const QStringList ids = targetIDs(sender);
    const std::optional<std::vector<TaskRecord>> all = present::orFailed(
        [&] { return store.read([&](sql::Handle& h) { return Store::recordsByID<TaskRecord>(ids, h); }); });
    if (!all) {
        // Each alone: only those that cannot be read are left out.
        for (const QString& id : ids) {
            // The outer optional is empty when the read failed, the inner one when there is no
            // such record; both leave the id out.
            const std::optional<std::optional<TaskRecord>> read = present::orFailed([&] { return store.fetch<TaskRecord>(id); });
            if (read && *read) {
                tasks.push_back(**read);
            }
        }
        return tasks;
    }
    // Puts the records in the order of the ids, whatever order the read returned: ids c, a, b with
    // records a and c give c, a. The map points into *all, which must not change while the map is
    // in use.
    QHash<QString, const TaskRecord*> byID;
    for (const TaskRecord& task : *all) {
        byID.insert(task.id, &task);
    }
    for (const QString& id : ids) {
        if (const TaskRecord* task = byID.value(id)) {
            tasks.push_back(*task);
        }
    }
    return tasks;
}

// An empty outer optional means the whole read failed; an empty entry means that one id gave no
// target. targets() calls front() on the result for a single id, so that result must hold an
// entry.
std::optional<std::vector<std::optional<TaskTarget>>> TaskActions::readTargets(const Store& store, const IDArray& ids)
{
    return present::orFailed([&] { return store.read([&](sql::Handle& h) { return NarrowReads::targetsOfTasks(ids, h); }); });
}

std::vector<TaskTarget> TaskActions::targets(const QAction* sender) const
{
    const Store& store = model().store();
    const IDArray ids(targetIDs(sender));
    std::optional<std::vector<std::optional<TaskTarget>>> all = readTargets(store, ids);
    if (!all) {
        // Each alone: only those that cannot be read are left out.
        all.emplace();
        for (const QString& id : ids.ids()) {
            const auto one = readTargets(store, IDArray({id}));
            // A failed read and a missing target both become an empty entry, which the loop below
            // drops.
            all->push_back(one ? one->front() : std::nullopt);
        }
    }
    std::vector<TaskTarget> found;
    found.reserve(all->size());
    for (std::optional<TaskTarget>& target : *all) {
        if (target) {
            found.push_back(std::move(*target));
        }
    }
    return found;
}

bool TaskActions::selectedListIsInbox() const
{
    const std::optional<QString> listID = pane_.currentListID();
    if (!listID) {
        return false;
    }
    const auto list = present::orFailed([&] { return model().store().fetch<ListRecord>(*listID); });
    // No current list, a failed read and a missing record all count as not being the inbox.
    return list && *list && (*list)->isInbox;
}

void TaskActions::toggleCompleted(QAction* sender)
{
    QStringList ids;
    bool completes = false;
    // Taken once, so that all targets are judged at the same moment.
    const QDateTime now = model().clock().now();
    for (const TaskTarget& task : targets(sender)) {
        if (!task.isTodo()) {
            continue;
        }
        ids.append(task.id);
        // One open to-do is enough to make the command complete everything: with one done and one
        // open, both ids go to setCompleted with true. A to-do still waiting in pendingCompletions
        // counts as done, so toggling it again during its delay takes the tick back.
        completes = completes || (!task.completed && !model().pendingCompletions().contains(task.id, now));
    }
    if (ids.isEmpty()) {
        return;
    }
    if (completes) {
        // The appearance is read from the primary model's store when there is one, not from this
        // model's own. If it cannot be read, the default appearance decides about the sound.
        const Store& sessionStore = model().primary() ? model().primary()->store() : model().store();
        const Appearance look = present::orNeutral([&] { return themes::appearance(sessionStore); }, Appearance::defaultAppearance());
        if (look.soundOn) {
            ThemeSoundPlayer::shared().play(look.sound());
        }
    }
    // The loop above kept only to-dos, which is why the ids can be passed on as such.
    setCompleted(ids, completes, true);
}

void TaskActions::setCompleted(const QStringList& taskIDs, bool complete, bool readAsTodos)
{
    if (kit::UndoManager* undo = undoManager()) {
        // The step may outlive this object, hence the QPointer. Replaying it comes back through
        // this method, which registers the opposite step in turn.
        undo->registerUndo(this, [self = QPointer<TaskActions>(this), taskIDs, complete] {
            if (self) {
                self->setCompleted(taskIDs, !complete);
            }
        });
        // Undo and redo keep the name of the step they replay.
        if (!undo->isUndoing() && !undo->isRedoing()) {
            undo->setActionName(complete ? tr("Complete") : tr("Uncomplete"));
        }
    }
    if (complete && readAsTodos) {
        // Only completing takes a delay; uncompleting is passed on without one.
        model().completeTodos(taskIDs, model().completionDelay());
    } else if (complete) {
        model().complete(taskIDs, model().completionDelay());
    } else {
        model().uncomplete(taskIDs);
    }
}

void TaskActions::toggleStarred(QAction* sender)
{
    QStringList ids;
    bool stars = false;
    for (const TaskRecord& task : targetTasks(sender)) {
        ids.append(task.id);
        // A mixed selection is starred as a whole: one starred and one not gives both starred, and
        // a second run, finding none unstarred, unstars both.
        stars = stars || !task.starred;
    }
    if (!ids.isEmpty()) {
        setStarred(ids, stars);
    }
}

void TaskActions::setStarred(const QStringList& taskIDs, bool starred)
{
    if (kit::UndoManager* undo = undoManager()) {
        undo->registerUndo(this, [self = QPointer<TaskActions>(this), taskIDs, starred] {
            if (self) {
                self->setStarred(taskIDs, !starred);
            }
        });
        if (!undo->isUndoing() && !undo->isRedoing()) {
            undo->setActionName(starred ? tr("Star") : tr("Unstar"));
        }
    }
    model().setStarred(taskIDs, starred);
}

void TaskActions::setDue(int days, QAction* sender)
{
    // The day is counted from the model's clock, so a substituted clock moves the due dates too.
    setDueDate(Store::localDate(model().clock().now(), days), sender);
}

void TaskActions::setDueDate(const std::optional<QString>& dueDate, QAction* sender)
{
    // Each task's own date is saved before anything is written. If A is due Monday, B has no date
    // and both move to Friday, undo gives A its Monday back and leaves B without one. An empty
    // dueDate clears the date.
    DueDates previous;
    for (const TaskRecord& task : targetTasks(sender)) {
        previous.emplace_back(task.id, task.dueDate);
    }
    if (previous.empty()) {
        return;
    }
    if (kit::UndoManager* undo = undoManager()) {
        undo->registerUndo(this, [self = QPointer<TaskActions>(this), previous] {
            if (self) {
                self->restoreDueDates(previous);
            }
        });
        undo->setActionName(tr("Change Due Date"));
    }
    DueDates wanted = previous;
    for (auto& [id, due] : wanted) {
        due = dueDate;
    }
    writeDueDates(wanted);
}

void TaskActions::restoreDueDates(const DueDates& previous)
{
    writeDueDates(previous);
}

void TaskActions::writeDueDates(const DueDates& dates)
{
    QStringList ids;
    QHash<QString, std::optional<QString>> dueOf;
    for (const auto& [id, due] : dates) {
        ids.append(id);
        // A task without a date keeps an entry holding an empty optional, which clears the date
        // when written. Should an id occur twice, its last date wins.
        dueOf.insert(id, due);
    }
    model().perform([ids, dueOf](SyncEngine& engine) -> QCoro::Task<void> {
        // The captures of a coroutine lambda live in the closure, not in the coroutine's frame, so
        // they may be gone after a suspension. The sliced work is therefore built before co_await,
        // and its lambda holds its own copy of dueOf. The engine is held by reference and must
        // outlive the work.
        QCoro::Task<void> writing = inSlices(ids, [&engine, dueOf](const QString& id) {
            const std::optional<QString> due = dueOf.value(id);
            engine.tasks().updateTask(id, [&due](TaskRecord& task) { task.dueDate = due; });
        });
        co_await std::move(writing);
    });
}

void TaskActions::turnIntoTodos(QAction* sender)
{
    QStringList ids;
    for (const TaskRecord& task : targetTasks(sender)) {
        // Items that are already to-dos are left out, so they are not written again, and a
        // selection of nothing but to-dos ends at the check below.
        if (!task.isTodo()) {
            ids.append(task.id);
        }
    }
    if (ids.isEmpty()) {
        return;
    }
    model().perform([ids](SyncEngine& engine) -> QCoro::Task<void> {
        QCoro::Task<void> turning = inSlices(ids, [&engine](const QString& id) { engine.items().setKind(id, TaskRecord::Kind::todo); });
        co_await std::move(turning);
    });
}

} // namespace tf::app
