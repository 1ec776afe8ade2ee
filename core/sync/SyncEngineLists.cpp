/*
 * Creates, edits, moves and deletes lists and their to-dos in the local store, queueing the
 * changes for the server. Limits are checked inside the same write that inserts, so a refusal
 * leaves nothing behind. Order is kept in fractional keys compared as text: a new row takes a key
 * after the greatest one or, at the top, one chosen around the starred to-dos. Changes of star
 * need further steps around the write itself.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/FractionalIndex.h"
#include "core/model/rules/TaskTitle.h"
#include "core/store/StarPlacement.h"
#include "core/store/Store.h"

#include <QCoreApplication>

namespace tf {

namespace {

// Only for COUNT queries: they give one integer even when no row matches, so both dereferences
// hold. A query that can give NULL belongs in keyOf.
std::int64_t countOf(const QString& sql, const QString& argument, sql::Handle& h)
{
    return *h.scalar(sql, {argument})->integer();
}

// The text of a one-value query (MIN or MAX of a key column); none when NULL.
std::optional<QString> keyOf(const QString& sql, const QString& argument, sql::Handle& h)
{
    const std::optional<sql::Value> value = h.scalar(sql, {argument});
    if (!value || !value->text())
        return std::nullopt;
    return *value->text();
}

// Completed to-dos count too, so a key after this one lies below every row of the list. An empty
// list gives none.
std::optional<QString> lastTaskPosition(const QString& listID, sql::Handle& h)
{
    return keyOf(QStringLiteral("SELECT MAX(position) FROM tasks WHERE list_id = ?"), listID, h);
}

// Just below the leading starred open to-dos, or above everything when starred.
QString topPosition(const QString& listID, bool starred, sql::Handle& h)
{
    // The lowest key of all tasks, completed ones included, while the rows read below are only the
    // open ones. The id settles the order of equal positions.
    const std::optional<QString> first = keyOf(QStringLiteral("SELECT MIN(position) FROM tasks WHERE list_id = ?"),
                                               listID, h);
    std::vector<StarPlacement::Item> open;
    for (const sql::Row& row : h.query(QStringLiteral("SELECT id, position, starred FROM tasks WHERE list_id = ? "
                                                      "AND completed = 0 ORDER BY position, id"),
                                       {listID}))
        open.push_back({row.text(QStringLiteral("id")), row.text(QStringLiteral("position")),
                        row.boolean(QStringLiteral("starred"))});
    return StarPlacement::newAtTop(starred, open, first);
}

} // namespace

ListRecord SyncEngine::createList(const QString& title, const std::optional<QString>& privateFolderID,
                                  const std::optional<QString>& sharedFolderID)
{
    // Used only for a list outside a shared folder, whose place in the sidebar is kept in the
    // membership.
    const std::optional<QString> lastInSidebar = store_->lastSidebarPosition();
    return store_->write([&](sql::Handle& h) {
        limits_.ensureListName(title);
        // Only accepted memberships use up the limit; any other status is left out.
        limits_.ensureListCount(countOf(
            QStringLiteral("SELECT COUNT(*) FROM list_memberships WHERE user_id = ? AND status = 'accepted'"), userID_,
            h));
        ListRecord list(newID(), 0, title, QStringLiteral("a0"), false, std::nullopt, userID_);
        // A shared folder takes precedence: privateFolderID is then not used and no membership is
        // written here. The list's own position orders it within that folder, so "a0" is replaced
        // by a key after the folder's last list.
        if (sharedFolderID) {
            list.sharedFolderID = sharedFolderID;
            list.position = FractionalIndex::keyAfter(
                keyOf(QStringLiteral("SELECT MAX(position) FROM lists WHERE shared_folder_id = ?"), *sharedFolderID, h));
            queueCreate(list, h);
            return list;
        }
        queueCreate(list, h);
        // Not queued: the list's create sends it along.
        const MembershipRecord own(newID(), 0, userID_, list.id, QStringLiteral("owner"), false,
                                   QStringLiteral("accepted"), std::nullopt, FractionalIndex::keyAfter(lastInSidebar),
                                   privateFolderID);
        RowCoding::insert(h, own);
        return list;
    });
}

void SyncEngine::renameList(const QString& listID, const QString& title)
{
    // The store's edit checks the length, unless the stored title was already beyond it.
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate<ListRecord>(listID, [&](ListRecord& list) { list.title = title; }, limits_, h);
    });
}

void SyncEngine::deleteList(const QString& listID)
{
    store_->write([&](sql::Handle& h) { queueDelete<ListRecord>(listID, h); });
}

TaskRecord SyncEngine::createTask(const QString& listID, const QString& title, const NewTask& options)
{
    // An explicit choice wins over the stored setting. Without one, any setting other than "top",
    // or none, means the bottom.
    const bool atTop = options.atTop.value_or(store_->setting(QStringLiteral("new_todo_position"))
                                              == QStringLiteral("top"));
    const TaskRecord task = store_->write([&](sql::Handle& h) { return createTaskImpl(listID, title, options, atTop, h); });
    if (atTop)
        placeNewTaskAfterStarred(task);
    return task;
}

// Runs inside the caller's write, so the room check, the position and the insert see the same
// rows. A caller that passes atTop also has to call placeNewTaskAfterStarred once the write is
// done.
TaskRecord SyncEngine::createTaskImpl(const QString& listID, const QString& title, const NewTask& options,
                                      bool atTop, sql::Handle& h) const
{
    // Comes before the room check, since an unknown list would count 0 tasks and pass it.
    if (!Store::find<ListRecord>(listID, h))
        throw EngineError::notFound(listID);
    limits_.ensureListRoom(countOf(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE list_id = ?"), listID, h));
    const QString position = atTop ? topPosition(listID, options.starred, h)
                                   : FractionalIndex::keyAfter(lastTaskPosition(listID, h));
    const TaskRecord task(options.id.value_or(newID()), 0, listID, TaskTitle::fit(title), position, options.starred,
                          options.dueDate, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, userID_);
    queueCreate(task, h);
    return task;
}

// Calls change twice, first on a copy to learn whether the star flips, then on the row inside the
// write. It must therefore do the same thing both times and have no effects outside the task it is
// given.
void SyncEngine::updateTask(const QString& taskID, const std::function<void(TaskRecord&)>& change)
{
    const TaskRecord stored = existingTask(taskID);
    TaskRecord preview = stored;
    change(preview);
    const bool starChanged = preview.starred != stored.starred;
    const std::optional<QString> position = starChanged ? positionForStarChange(stored, preview.starred)
                                                        : std::nullopt;
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate(taskID, [&](TaskRecord& task) {
            const QString before = task.title;
            change(task);
            // Set after change has run, so on a star flip this place wins over a position that
            // change set itself.
            if (position)
                task.position = *position;
            // Only a new title is cut: an unchanged long one stays as the server has it.
            if (task.title != before)
                task.title = TaskTitle::fit(task.title);
        }, limits_, userID_, h);
    });
    // Has to follow the write, which puts the new star and position in the store.
    if (starChanged)
        reorderAfterStarChange(stored, preview.starred);
}

void SyncEngine::completeTask(const QString& taskID, bool done)
{
    // Only completing is restricted: with done false the task is not even looked up here, so an
    // item of any kind can be reopened.
    if (done && !existingTask(taskID).isTodo())
        throw EngineError::invalid(QCoreApplication::translate("SyncEngine", "Only to-dos can be completed"));
    const QString now = clock_.now().toUTC().toString(Qt::ISODateWithMs);
    store_->write([&](sql::Handle& h) {
        // The store's to-do edit stamps the completer, or clears it.
        Store::queueUpdate(taskID, [&](TaskRecord& task) {
            task.completed = done;
            task.completedAt = done ? std::optional(now) : std::nullopt;
        }, limits_, userID_, h);
    });
}

void SyncEngine::moveTask(const QString& taskID, const QString& listID, const std::optional<QString>& position)
{
    // Within the same list this can be the task's own key; the last task then just gets a later
    // one and stays last.
    const std::optional<QString> last = store_->read([&](sql::Handle& h) { return lastTaskPosition(listID, h); });
    const QString key = position ? *position : FractionalIndex::keyAfter(last);
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate(taskID, [&](TaskRecord& task) {
            // List and key change in one update, because a key only has meaning among the tasks of
            // its own list.
            task.listID = listID;
            task.position = key;
        }, limits_, userID_, h);
    });
}

void SyncEngine::deleteTask(const QString& taskID)
{
    store_->write([&](sql::Handle& h) { queueDelete<TaskRecord>(taskID, h); });
}

// Turns a missing row into a notFound error, so callers can use the result without a test. It is a
// copy, and later writes do not show in it.
TaskRecord SyncEngine::existingTask(const QString& taskID) const
{
    std::optional<TaskRecord> task = store_->fetch<TaskRecord>(taskID);
    if (!task)
        throw EngineError::notFound(taskID);
    return std::move(*task);
}

} // namespace tf
