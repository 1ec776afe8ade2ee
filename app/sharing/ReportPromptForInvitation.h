#pragma once

#include "core/accounts/ReportPrompt.h"

#include <QString>

#include <optional>

namespace tf::app {

class AppModel;

// The report-or-block model of a pending list or folder invitation, by its
// membership id. A list membership that matches decides, even when it
// yields no prompt; folder memberships are read only when none does.
// Failed reads count as no memberships.
std::optional<ReportPrompt> reportPrompt(const QString& membershipID, AppModel& model);

} // namespace tf::app
