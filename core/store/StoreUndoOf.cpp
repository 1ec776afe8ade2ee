/*
 * Finds the newest undo entry of one to-do, the highest seq among its log rows.
 */
#include "core/store/Store.h"

namespace tf {

std::optional<Store::UndoEntry> Store::undoEntry(const QString& taskID) const
{
    return read([&](sql::Handle& h) {
        return undoRow(h, QStringLiteral("SELECT seq, entity_id, object FROM undo_log WHERE entity_id = ? ORDER BY seq DESC LIMIT 1"),
                       {taskID});
    });
}

} // namespace tf
