// Deleting, moving, assigning, refreshing a link and the list's sort.

#include "app/tasks/commands/TaskActions.h"

#include "app/shell/AppModel.h"
#include "app/shell/SlicedLoop.h"
#include "app/tasks/list/TaskListViewController.h"
#include "core/media/LinkPreviews.h"
#include "core/media/LinkTitles.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/UndoManager.h"

#include <QAction>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

namespace tf::app {

namespace {

// Gives the string a menu item carries. No sender, or a value of another type, gives nothing,
// while an empty string still counts as a value. Callers read "nothing" differently: a move or a
// sort stops there, an assignment clears the assignee.
std::optional<QString> stringObject(const QAction* sender)
{
    if (!sender) {
        return std::nullopt;
    }
    const QVariant value = kit::ActionRouter::representedObject(sender);
    // The type itself is compared, because QVariant would otherwise turn a number into a string
    // without complaint.
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

// One known to be gone has nothing left to delete; one that cannot be read
// is still tried. All are read at once, and each alone when that fails.
QStringList stillStored(const Store& store, const QStringList& targets)
{
    QStringList ids;
    if (const auto all = TaskActions::readTargets(store, IDArray(targets))) {
        // The answers stand in the order of the targets, so one index serves both. With A, B and C
        // asked and no record for B, the result is A and C.
        for (qsizetype i = 0; i < targets.size(); ++i) {
            if ((*all)[static_cast<std::size_t>(i)]) {
                ids.append(targets[i]);
            }
        }
        return ids;
    }
    for (const QString& id : targets) {
        const auto read = TaskActions::readTargets(store, IDArray({id}));
        // One ID was asked for, so the front entry is its answer. A failed read keeps the ID, and
        // an empty entry drops it.
        if (!read || read->front()) {
            ids.append(id);
        }
    }
    return ids;
}

// Must be called before the deletion, as the title of a single to-do is read from the store. The
// IDs must not be empty. Three give "Deleted 3 to-dos"; one whose record is missing or unreadable
// is called "to-do".
QString deletedMessage(const Store& store, const QStringList& ids)
{
    if (ids.size() > 1) {
        return QStringLiteral("Deleted %1 to-dos").arg(ids.size());
    }
    const auto read = present::orFailed([&] { return store.fetch<TaskRecord>(ids.front()); });
    const QString title = read && *read ? (*read)->title : QStringLiteral("to-do");
    return QStringLiteral("Deleted \u201C") + title + QStringLiteral("\u201D");
}

// The arguments are taken by value because the coroutine outlives its caller's statement: the
// caller drops the task and nothing waits for it. For the same reason exceptions end here, as a
// toast, instead of reaching the caller.
QCoro::Task<void> refreshLink(QPointer<AppModel> model, std::weak_ptr<SyncEngine> weak, QString taskID)
{
    bool read = true;
    try {
        // The strong pointer is held across the wait below, so the engine cannot go away halfway.
        // If it is already gone, the coroutine ends without a toast.
        const std::shared_ptr<SyncEngine> engine = weak.lock();
        if (!engine) {
            co_return;
        }
        QCoro::Task<bool> refreshing = media::refreshLinkItem(*engine, taskID, LinkPreviews::shared());
        read = co_await std::move(refreshing);
    } catch (const std::exception&) {
        read = false;
    }
    // The model may have been destroyed during the wait, so its pointer is checked again. A page
    // that gave nothing and a thrown error lead to the same toast.
    if (model && !read) {
        emit model->showToast(QObject::tr("Couldn't read that page"), false);
    }
}

} // namespace

// The order of steps matters: the undo is registered with a still empty list, the message is read
// while the records exist, the rows leave the selection, and then the deletion starts. The list is
// shared between the undo and the deletion, which fills it.
void TaskActions::deleteTasks(QAction* sender)
{
    const Store& store = model().store();
    const QStringList ids = stillStored(store, targetIDs(sender));
    if (ids.isEmpty()) {
        return;
    }
    // Filled as the deletes go through: the undo brings back only those.
    auto deleted = std::make_shared<QStringList>();
    // Without an undo manager the deletion still goes ahead, just with no step to take it back.
    if (kit::UndoManager* undo = undoManager()) {
        undo->registerUndo(this, [self = QPointer<TaskActions>(this), deleted] {
            if (self) {
                self->restoreDeleted(deleted);
            }
        });
        undo->setActionName(ids.size() == 1 ? tr("Delete To-Do") : tr("Delete %n To-Dos", nullptr, static_cast<int>(ids.size())));
    }
    // Read now, since the title can no longer be fetched once the to-do is deleted.
    const QString message = deletedMessage(store, ids);
    QStringList selected = model().selectedTaskIDs();
    const QSet<QString> going(ids.begin(), ids.end());
    // To-dos about to go are taken out of the selection and the others stay: with A, B and C
    // selected, deleting A and C leaves B. The model is not told when nothing changed.
    if (selected.removeIf([&](const QString& id) { return going.contains(id); }) > 0) {
        model().setSelectedTaskIDs(selected);
    }
    model().perform([ids, deleted](SyncEngine& engine) -> QCoro::Task<void> {
        QCoro::Task<void> deleting
            = inWriteRuns(ids, [&engine, deleted](const QStringList& rest, std::chrono::microseconds budget) {
                  // Declared before the guard, so that it is still alive when the guard reads it
                  // on the way out. If the call reports 2 for the run A, B, C, then A and B are
                  // added to the undo's list and C is not.
                  qsizetype stored = 0;
                  // Also when the run fails: the ones before the failure are gone.
                  const auto tell = qScopeGuard([&] { deleted->append(rest.first(stored)); });
                  return engine.tasks().deleteTasks(rest, budget, &stored);
              });
        co_await std::move(deleting);
    });
    // Shown without looking at the result of the deletion, so the count in it is the number asked
    // for, not the number stored.
    emit model().showToast(message, true);
}

// Reads the shared list when the undo is called, not when it was registered, so it sees what the
// deletion has added by then. Nothing deleted means nothing to do.
void TaskActions::restoreDeleted(std::shared_ptr<const QStringList> deleted)
{
    if (deleted->isEmpty()) {
        return;
    }
    model().perform([deleted](SyncEngine& engine) -> QCoro::Task<void> {
        // Each from its own entry, newest first: entries logged since by
        // other deletions (another window, another step) stay for their own
        // undo, and a to-do brought back meanwhile has none left.
        QStringList newestFirst(deleted->crbegin(), deleted->crend());
        // One to-do at a time, in slices: A, B and C deleted in that order come back as C, B, A.
        // An undo that returns no record is passed over and the next one follows.
        QCoro::Task<void> restoring = inSlicesAwaiting(newestFirst, [&engine](const QString& id) -> QCoro::Task<void> {
            QCoro::Task<std::optional<TaskRecord>> one = engine.undoDelete(id);
            co_await std::move(one);
        });
        co_await std::move(restoring);
    });
}

// To-dos already in the destination are left out, so they are neither moved nor touched by the
// undo. If that leaves none, no undo step is registered either.
void TaskActions::moveToList(QAction* sender)
{
    const std::optional<QString> destination = stringObject(sender);
    if (!destination) {
        return;
    }
    Moves moves;
    for (const TaskTarget& task : targets(sender)) {
        if (task.listID != *destination) {
            // The former list is kept beside each ID, as a selection can span several lists and
            // the undo has to send each to-do back to its own.
            moves.emplace_back(task.id, task.listID);
        }
    }
    if (moves.empty()) {
        return;
    }
    if (kit::UndoManager* undo = undoManager()) {
        undo->registerUndo(this, [self = QPointer<TaskActions>(this), moves] {
            if (self) {
                self->moveBack(moves);
            }
        });
        undo->setActionName(tr("Move"));
    }
    move(moves, *destination);
}

// Uses just the IDs of the pairs, in their order; the former lists matter to moveBack alone.
void TaskActions::move(const Moves& moves, const QString& listID)
{
    QStringList ids;
    for (const auto& [id, from] : moves) {
        ids.append(id);
    }
    model().perform([ids, listID](SyncEngine& engine) -> QCoro::Task<void> {
        QCoro::Task<void> moving
            = inWriteRuns(ids, [&engine, listID](const QStringList& rest, std::chrono::microseconds budget) {
                  return engine.tasks().moveTasks(rest, listID, budget);
              });
        co_await std::move(moving);
    });
}

// Undoes a move one to-do at a time, since the former lists may differ and one call for the whole
// block has a single destination.
void TaskActions::moveBack(const Moves& moves)
{
    QStringList ids;
    QHash<QString, QString> formerList;
    for (const auto& [id, from] : moves) {
        ids.append(id);
        formerList.insert(id, from);
    }
    model().perform([ids, formerList](SyncEngine& engine) -> QCoro::Task<void> {
        QCoro::Task<void> moving = inSlices(ids, [&engine, formerList](const QString& id) {
            const QString from = formerList.value(id);
            // The undo can come long after the move, so each to-do is looked up again. One that is
            // gone, or already back in its former list, is skipped.
            const std::optional<TaskRecord> now = engine.store().fetch<TaskRecord>(id);
            if (now && now->listID != from) {
                engine.tasks().moveTask(id, from);
            }
        });
        co_await std::move(moving);
    });
}

// A sender without a string means "nobody": the empty optional is written as it is and clears the
// assignee. So this command, unlike a move, must not return early when there is no value.
void TaskActions::assignSelected(QAction* sender)
{
    const std::optional<QString> assignee = stringObject(sender);
    for (const QString& id : targetIDs(sender)) {
        model().perform([id, assignee](SyncEngine& engine) -> QCoro::Task<void> {
            engine.tasks().updateTask(id, [&assignee](TaskRecord& task) { task.assigneeID = assignee; });
            co_return;
        });
    }
}

// Refreshes the first web link among the targets and stops there, however many are selected. The
// task is dropped on purpose, as refreshLink handles its own errors; it gets weak pointers because
// the model or the engine may go first.
void TaskActions::refreshLinkDetails(QAction* sender)
{
    for (const TaskRecord& task : targetTasks(sender)) {
        if (task.isWebLink()) {
            static_cast<void>(refreshLink(QPointer<AppModel>(&model()), model().engine().weak_from_this(), task.id));
            return;
        }
    }
}

// Does nothing unless a list is shown and the sender names a sort. A smart list has no list ID to
// store it under.
void TaskActions::setSort(QAction* sender)
{
    const std::optional<Selection>& selection = model().selection();
    const std::optional<QString> sort = stringObject(sender);
    if (!selection || selection->kind() != Selection::Case::list || !sort) {
        return;
    }
    // The list ID and the sort are copied into the lambda, as the selection is a reference into
    // the model and may change.
    model().perform([listID = *selection->listID(), sort = *sort](SyncEngine& engine) -> QCoro::Task<void> {
        engine.order().setSort(listID, sort);
        co_return;
    });
}

} // namespace tf::app
