#pragma once

#include "core/model/values/JSONValue.h"

namespace tf::server {

class ApiCall;

// POST /import/generic: lists in the generic import form (as the client
// builds them from the system's reminders) become the caller's personal
// lists, in one change. Every value is checked before anything is written;
// a note becomes the to-do's note, a reminder time the caller's fixed
// reminder. Replies {"lists": n, "tasks": n}.
namespace GenericImport {

JSONValue run(ApiCall& call);

} // namespace GenericImport

} // namespace tf::server
