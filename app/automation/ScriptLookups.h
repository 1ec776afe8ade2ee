#pragma once

#include "core/model/records/ListRecord.h"
#include "core/model/records/TaskRecord.h"

#include <QString>

#include <optional>
#include <vector>

namespace tf::app {

// Names in a script are what the user sees, compared exactly; the first
// match wins.
namespace ScriptLookups {

// Equal as Unicode texts: canonically equivalent spellings are the same.
bool sameText(const QString& a, const QString& b);

// The first list titled `name`, or the inbox when `name` is "Inbox".
std::optional<ListRecord> listNamed(const QString& name, const std::vector<ListRecord>& lists);
std::optional<TaskRecord> taskTitled(const QString& title, const std::vector<TaskRecord>& tasks);

} // namespace ScriptLookups
} // namespace tf::app
