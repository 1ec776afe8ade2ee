#include "core/handoff/WidgetActions.h"

#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

namespace tf {

int applyWidgetActions(SyncEngine& engine, const std::optional<QString>& base)
{
    const QStringList ids = WidgetActions::queued(base);
    if (ids.isEmpty()) {
        WidgetActions::saveQueued({}, base);
        return 0;
    }
    int completed = 0;
    for (const QString& id : ids) {
        // Gone, not a to-do, or completed already (the widget's own change
        // may have come back from the server first).
        const auto task = engine.store().fetch<TaskRecord>(id);
        if (!task || !task->isTodo() || task->completed)
            continue;
        engine.tasks().completeTask(id, true);
        ++completed;
    }
    // Read again: the widget may have queued more while this ran.
    QStringList left = WidgetActions::queued(base);
    for (const QString& id : ids)
        left.removeAll(id);
    WidgetActions::saveQueued(left, base);
    return completed;
}

} // namespace tf
