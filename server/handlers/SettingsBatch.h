#pragma once

#include "core/model/values/JSONValue.h"

namespace tf::server {

class ApiCall;

// PUT /settings {"settings": [{"id", "key", "value", "revision"?}, …]}:
// every item saved in one change, or none. Items without "revision" are
// creates; a create of a key the user already has replaces that row.
namespace SettingsBatch {

JSONValue run(ApiCall& call);

} // namespace SettingsBatch

} // namespace tf::server
