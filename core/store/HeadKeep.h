#pragma once

#include "core/model/records/TaskRecord.h"

#include <functional>

namespace tf {

namespace sql {
class Handle;
}

// Which of a list's open to-dos a head shows (those of a kind, those holding
// a tag); empty: every one.
using HeadKeep = std::function<bool(const TaskRecord&)>;

// A keep made for the read under way, for keeps that read the store as
// they go (a file item's type is its first file's name).
using HeadKeepIn = std::function<HeadKeep(sql::Handle&)>;

} // namespace tf
