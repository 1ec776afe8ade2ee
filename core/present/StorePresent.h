#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/present/Calendar.h"

#include <QString>

#include <vector>

namespace tf {

class Store;

// The presentation rules' reads of the store.
namespace present {

// The "start_week" setting as a weekday number: "sunday" 1, "saturday" 7,
// anything else (and a failed read) Monday, 2. The comparison is exact.
int firstWeekday(Store& store);
// The system's zone and locale with the store's first weekday.
Calendar calendar(Store& store);
// The to-dos with their subtasks as Markdown task-list text; one read per
// to-do; throws the database's error.
QString markdown(Store& store, const std::vector<TaskRecord>& tasks);

} // namespace present
} // namespace tf
