#pragma once

#include "core/model/values/JSONValue.h"

namespace tf::server {

class ApiCall;
class RestorePlan;

// Writes a restore plan as one change of the caller: each list a new
// personal list with the caller's owner membership after their last
// sidebar key, everything it held under its new id. Refuses with 422
// "full" before writing when the caller would pass the number of lists.
namespace BackupRestore {

// The reply: {"restored": {six counts, "note"}}.
JSONValue apply(ApiCall& call, const RestorePlan& plan);

} // namespace BackupRestore

} // namespace tf::server
