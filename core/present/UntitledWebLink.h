#pragma once

#include "core/model/records/TaskRecord.h"

namespace tf::present {

// A web link still wearing the provisional title it was made with: open,
// and titled exactly MixedAdd::host of its address.
bool isUntitledWebLink(const TaskRecord& task);

} // namespace tf::present
