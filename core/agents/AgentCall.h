#pragma once

#include "core/model/values/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace tf {

class SyncEngine;

namespace agents {

// One request of the agent and account-feature calls under the engine's
// network turn (offline: EngineError::offline, nothing sent). The engine
// may go while the request is out: its caller then ends with EngineStopped
// and nothing of the reply is used. The engine is touched only before the
// first suspension.
QCoro::Task<JSONValue> agentCall(SyncEngine& engine, QString method, QString path,
                                 JSONValue body = JSONValue::Object{});

} // namespace agents
} // namespace tf
