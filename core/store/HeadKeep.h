#pragma once

#include "core/model/records/TaskRecord.h"

#include <functional>

namespace tf {

// Which of a list's open to-dos a head shows (those of a kind, those holding
// a tag); empty: every one.
using HeadKeep = std::function<bool(const TaskRecord&)>;

} // namespace tf
