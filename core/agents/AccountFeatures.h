#pragma once

#include "core/agents/ImportCounts.h"
#include "core/agents/ImportFile.h"
#include "core/model/values/JSONValue.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace tf {

class SyncEngine;

// Requests for features of the whole account: duplicating a list, the
// calendar feed and mail-in addresses, imports of other applications'
// exports. Each sends one request under the engine's network turn (offline:
// EngineError::offline before anything is sent; a refusal or a failed
// connection is thrown and nothing local changes). Those that change server
// data then run a sync round with a walk, so the result is in the store
// when they return; that round's failure is thrown, the server's change
// standing.
namespace agents {

// The copy's id, made here and sent; the copy is in the store on return.
QCoro::Task<QString> duplicateList(SyncEngine& engine, QString listID, std::optional<QString> title = std::nullopt);
// EngineError::notFound "calendar feed" / "mail url" when the reply has no usable "url".
QCoro::Task<QUrl> calendarFeedURL(SyncEngine& engine);
QCoro::Task<QUrl> mailInURL(SyncEngine& engine);
QCoro::Task<void> turnOffCalendarFeed(SyncEngine& engine);
// The backup's bytes are decoded before the turn is asked for: bytes that
// are not JSON throw the decoder's error and send nothing.
QCoro::Task<ImportCounts> importVellumtask(SyncEngine& engine, QByteArray backup);
// "files" only when there are some, "lists" only when given; the source is
// one path segment.
QCoro::Task<ImportCounts> importFrom(SyncEngine& engine, QString source, std::vector<ImportFile> files,
                                     std::optional<JSONValue> lists = std::nullopt);

} // namespace agents
} // namespace tf
