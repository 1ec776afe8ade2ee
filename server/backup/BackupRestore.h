#pragma once

#include "core/model/values/JSONValue.h"

#include <memory>

namespace tf::server {

class ApiCall;
class RestorePlan;
class ServerLog;

// Writes a restore plan as one change of the caller: each list a new
// personal list with the caller's owner membership after their last
// sidebar key, everything it held under its new id. Refuses with 422
// "full" before writing when the caller would pass the number of lists.
// A large plan is written in parts (ApiCall::continueWith); a kill before
// the last leaves the account as before. The files' bytes move into
// place once the last part has committed.
namespace BackupRestore {

// The reply: {"restored": {six counts, "note"}}.
JSONValue apply(ApiCall& call, std::shared_ptr<RestorePlan> plan, const ServerLog& log);

} // namespace BackupRestore

} // namespace tf::server
