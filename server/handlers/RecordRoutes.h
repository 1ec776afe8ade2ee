#pragma once

#include "server/records/RecordPush.h"

namespace tf::server {

class Router;

// Pushes of every record collection: POST, PUT and DELETE with each type's
// rules, the settings batch, page creates, file announces and the undo of
// a deleted to-do. `close` ends list topics of members who lost access.
namespace RecordRoutes {

void add(Router& v1, TopicCloser close);

} // namespace RecordRoutes

} // namespace tf::server
