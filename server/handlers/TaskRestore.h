#pragma once

#include "core/model/values/JSONValue.h"

namespace tf::server {

class ApiCall;

// POST /tasks/{id}/restore: the undo of a deleted to-do brings back its
// deletion group. A to-do that is not deleted answers no changes, so the
// client's undo entry settles.
namespace TaskRestore {

JSONValue run(ApiCall& call);

} // namespace TaskRestore

} // namespace tf::server
