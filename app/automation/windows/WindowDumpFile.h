#pragma once

#include <QString>

namespace tf::app {

// The window dump (SnapshotMode::hooks().dumpWindows) as UTF-8 at `path`,
// written whole or not at all; nothing without the hook, and a path that
// cannot be written is passed over in silence.
void writeWindowDump(const QString& path);

} // namespace tf::app
