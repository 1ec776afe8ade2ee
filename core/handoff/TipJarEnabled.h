#pragma once

#include <QCoro/QCoroTask>

namespace tf {
class SyncEngine;
}

namespace tf::handoff {

// Whether the server wants the tip jar offered: its reply's boolean
// "enabled". Asked straight through the engine's transport, not in the
// network turn; any failure, and any other reply, is false.
QCoro::Task<bool> tipJarEnabled(SyncEngine& engine);

} // namespace tf::handoff
