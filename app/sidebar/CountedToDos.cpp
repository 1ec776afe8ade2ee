/*
 * Tells whether a change to some to-dos can be skipped, by comparing each stored to-do with the
 * copy kept when the counts were last read. note() replaces the whole snapshot and unchanged()
 * checks against it, both through counted(), so the two sides blank the same fields.
 */
#include "app/sidebar/CountedToDos.h"

#include "core/store/Store.h"
#include "platform/error/TfError.h"

namespace tf::app {

std::optional<TaskRecord> CountedToDos::counted(const QString& id, const Store& store)
{
    std::optional<TaskRecord> task = store.fetch<TaskRecord>(id);
    if (task) {
        task->revision = {};
        task->updatedAt = {};
    }
    return task;
}

bool CountedToDos::unchanged(const QSet<QString>& ids, const Store& store, const QString& today) const
{
    if (ids.isEmpty() || today != today_) {
        return false;
    }
    try {
        for (const QString& id : ids) {
            const auto seen = seen_.constFind(id);
            // An id that was never noted answers false, while one that was absent then and is
            // still absent compares equal as two empty optionals.
            if (seen == seen_.constEnd() || *seen != counted(id, store)) {
                return false;
            }
        }
    } catch (const TfError& error) {
        qWarning("the sidebar counts again: %s", error.what());
        return false;
    }
    return true;
}

void CountedToDos::note(const QSet<QString>& ids, const Store& store, const QString& today)
{
    forget();
    try {
        for (const QString& id : ids) {
            seen_.insert(id, counted(id, store));
        }
        today_ = today;
    } catch (const TfError& error) {
        qWarning("the sidebar will count again: %s", error.what());
        forget();
    }
}

void CountedToDos::forget()
{
    seen_.clear();
    today_.clear();
}

} // namespace tf::app
