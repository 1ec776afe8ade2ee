#pragma once

#include "core/model/values/JSONValue.h"

#include <QDateTime>
#include <QString>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// What happened to an account's sign-ins, for its owner to look over:
// "sign_in", "sign_out", "device_removed", "sign_in_code", … each with a
// short text. The newest 100 per account are kept.
namespace SecurityEvents {

void createTables(sql::Handle& h);

inline constexpr int kept = 100;

void record(sql::Handle& h, const QString& userId, const QString& kind, const QString& text, const QDateTime& now);
// {"events": [{"id", "kind", "text", "created_at"}]}, newest first.
JSONValue recent(sql::Handle& h, const QString& userId);

} // namespace SecurityEvents

} // namespace tf::server
