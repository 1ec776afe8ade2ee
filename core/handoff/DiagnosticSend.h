#pragma once

#include "core/handoff/DiagnosticReceipt.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace tf {
class SyncEngine;
}

namespace tf::handoff {

// Posts the report to the account's server in the engine's network turn,
// behind any sync round under way. Offline: EngineError::offline; longer
// than the engine's limit in UTF-8 bytes: EngineError::invalid; in both
// cases nothing is sent. A failed request is thrown as it came, the turn
// released; a reply without a string "code" is ApiError 500. Nothing local
// changes, and the report is never logged.
QCoro::Task<DiagnosticReport::Receipt> sendDiagnosticReport(SyncEngine& engine, QString report);

} // namespace tf::handoff
