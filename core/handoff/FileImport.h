#pragma once

#include "core/agents/ImportCounts.h"
#include "core/handoff/Backup.h"
#include "core/handoff/ImportSource.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QUrl>

#include <variant>

namespace tf {
class SyncEngine;
}

namespace tf::handoff {

// What an import of files brought: the lists and to-dos the server made
// from another application's export, or the restore of the account's own
// backup.
struct ImportResult {
    std::variant<ImportCounts, Backup::Restored> outcome;

    // "Imported 1 list and 12 to-dos.", or the restore's summary.
    QString summary() const;
    bool operator==(const ImportResult&) const = default;
};

// Hands the chosen files to the server by source. Offline:
// EngineError::offline before anything else; no file: EngineError::invalid.
// The own backup: the first file restored through Backup::restore with
// `server` and `token`, then a sync round with a walk (its failure thrown,
// the restore standing). The older service's backup: the first file's
// bytes. Any other id: every file read whole as UTF-8 text, in order, and
// sent in one request named by the id; a file that cannot be read or is not
// UTF-8 throws FileAccessError before anything is sent. The other imports
// run their own round with a walk.
QCoro::Task<ImportResult> importFiles(SyncEngine& engine, ImportSource source, QStringList files, QUrl server,
                                      QString token);

} // namespace tf::handoff
