/*
 * Provides the script step that opens a to-do in its own window, by looking the title up among the
 * shown open to-dos and passing its id to a launch hook.
 */
#include "app/automation/steps/detail/DetailWindowStep.h"

#include "app/automation/finders/ScriptLookups.h"
#include "app/automation/SnapshotMode.h"
#include "app/shell/AppModel.h"

namespace tf::app::DetailWindowStep {

namespace {

QCoro::Task<void> openDetail(ScriptCommands& commands, QString argument)
{
    const ScriptCommands::Context& c = commands.context();
    const auto& open = SnapshotMode::hooks().openDetailWindow;
    // Either can be unset, and calling an empty hook would fail.
    if (!c.model || !open) {
        co_return;
    }
    if (const std::optional<TaskRecord> task = ScriptLookups::taskTitled(argument, c.model->shownTasks().open)) {
        open(task->id);
    }
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("openDetail"), &openDetail},
    };
    return table;
}

} // namespace tf::app::DetailWindowStep
