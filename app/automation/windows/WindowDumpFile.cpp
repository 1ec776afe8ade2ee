/*
 * Asks the dump hook for its text and writes it through QSaveFile, so an earlier file at the path
 * stays until the commit.
 */
#include "app/automation/windows/WindowDumpFile.h"

#include "app/automation/SnapshotMode.h"
#include "platform/files/SaveFiles.h"

#include <QSaveFile>

namespace tf::app {

void writeWindowDump(const QString& path)
{
    const auto& dump = SnapshotMode::hooks().dumpWindows;
    if (!dump) {
        return;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(dump().toUtf8());
        SaveFiles::commit(file);
    }
}

} // namespace tf::app
