#pragma once

// The day lists (Today, Tomorrow) of the signed-in user's lists, read on a
// given handle in the order Store::smartList gives them: their first rows,
// found through an index in that order without reading the rest of the day,
// for what a window must show within a frame; and the whole in one
// statement, for a read apart (Store::readApart).

#include "core/model/records/RecordTypes.h"
#include "core/model/values/SmartList.h"
#include "platform/sql/Handle.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tf::DayListReads {

bool isDayList(SmartList list);
// Day order: position, then id, as plain text, whatever the list.
bool before(const TaskRecord& a, const TaskRecord& b);
// The first `rows` to-dos of the day list.
std::vector<TaskRecord> head(sql::Handle& h, SmartList list, const QString& today, std::int64_t rows);
std::vector<TaskRecord> whole(sql::Handle& h, SmartList list, const QString& today);

} // namespace tf::DayListReads
