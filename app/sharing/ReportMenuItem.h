#pragma once

#include "core/accounts/ReportPrompt.h"

#include <functional>
#include <optional>

class QObject;

namespace tf::app {

class AppModel;
class ClosureMenuItem;

// The "Report or Block…" (or "Report Comment…") item of a menu that shows
// a person; none without a prompt. Choosing it opens the report dialog on
// the next turn of the event loop; it holds the model weakly and does
// nothing once the model is gone.
ClosureMenuItem* reportMenuItem(const std::optional<ReportPrompt>& prompt, AppModel& model,
                                std::function<void()> onDone, QObject* parent);

} // namespace tf::app
