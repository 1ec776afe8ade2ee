#pragma once

#include "cli/CommandLine.h"
#include "core/activity/WatchEvent.h"
#include "core/activity/WatchFilter.h"
#include "core/model/values/JSONValue.h"

namespace tf::cli {

// tf watch: what changed in the account since the filter's last look, one
// JSON object per line, then each change as it comes, until SIGINT or
// SIGTERM. The mark of what was printed is saved after every look under
// the filter's key, so a restart prints exactly what it missed.
namespace WatchCommand {

// The filter the flags ask for; without any, everything but what `me` did.
WatchFilter filter(const CommandLine& line, const QString& me);
// snake_case members, absent values null.
JSONValue eventJSON(const WatchEvent& event);

int run(const CommandLine& line);

} // namespace WatchCommand
} // namespace tf::cli
