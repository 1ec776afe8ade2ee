#pragma once

#include "core/activity/HistoryEntry.h"
#include "core/activity/HistorySubject.h"
#include "core/model/values/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <vector>

namespace tf {

class SyncEngine;

// The server's change log and its restores, as the engine's network
// operations: offline, EngineError::offline before the turn is asked for
// and nothing is sent; otherwise one request under the engine's turn, in
// line with every other network operation. Failures are thrown unchanged
// with the turn given back. Nothing here writes the local database: a
// restore's rows come back through the walk that follows it.
namespace activity {

// The log newest first, as the server orders it; a reply without a
// "history" array is an empty log. Every element gives an entry.
QCoro::Task<std::vector<HistoryEntry>> history(SyncEngine& engine, HistorySubject subject);
// The same log as the server's own JSON values.
QCoro::Task<JSONValue::Array> historyObjects(SyncEngine& engine, HistorySubject subject);

// Puts back what one change did, then runs a sync round with a walk, which
// takes the turn afresh. A failed walk is thrown though the server has
// restored; the next round brings the rows.
QCoro::Task<void> restore(SyncEngine& engine, QString entryID);
QCoro::Task<void> restore(SyncEngine& engine, HistoryEntry entry);
// Brings the list back to how it was at `at` (an entry's own time, passed
// as the server wrote it): later additions go, deletions come back, changes
// are undone. Then a round with a walk, as for restore.
QCoro::Task<void> restoreList(SyncEngine& engine, QString listID, QString at);

} // namespace activity
} // namespace tf
