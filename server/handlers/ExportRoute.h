#pragma once

#include "core/model/values/JSONValue.h"

#include <QDateTime>
#include <QString>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class Router;

// GET /export: everything the caller can see, by record type, in one
// reply the client saves as the account's export.
namespace ExportRoute {

void add(Router& v1);

// The export of `userId`'s account as of `now`, read through `h`.
JSONValue exportOf(sql::Handle& h, const QString& userId, const QDateTime& now);

} // namespace ExportRoute

} // namespace tf::server
