#pragma once

#include "core/model/values/JSONValue.h"

#include <QDateTime>
#include <QString>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// Ids a client proposes for rows a request makes ("membership_id", …):
// UUID text that no record ever had.
namespace ProposedId {

// The body's member `key` when present (422 when not UUID text, 409
// "id_taken" when already used); else a fresh id.
QString take(sql::Handle& h, const JSONValue& body, const QString& key, const QDateTime& now);

} // namespace ProposedId

} // namespace tf::server
