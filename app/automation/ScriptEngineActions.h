#pragma once

#include "app/shell/AppModel.h"

#include <QDateTime>
#include <QString>

namespace tf::app {

// The edits script commands hand to AppModel::perform, which reports a
// failure as any edit's.
namespace ScriptEngineActions {

// An open subtask at the bottom, under a new id made at `now`.
AppModel::Action addSubtask(QString taskID, QString title, QDateTime now);
AppModel::Action setSetting(QString key, QString value);
// Accepts a pending list membership.
AppModel::Action acceptInvite(QString membershipID);

} // namespace ScriptEngineActions
} // namespace tf::app
