#pragma once

#include "core/model/records/TaskRecord.h"

#include <QString>

// Who assigned and who completed a to-do, brought up to date after a local
// edit. Pure: no database, no clock.
namespace tf::ActorStamps {

// The edited to-do with `assignedByID`/`assignedAt` and `completedByID`
// adjusted against the stored one, for the acting user; all else as edited.
TaskRecord stampingActor(TaskRecord edited, const TaskRecord& old, const QString& actingUserID);

} // namespace tf::ActorStamps
