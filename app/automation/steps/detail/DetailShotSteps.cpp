/*
 * Registers four script steps that picture or measure the detail pane. Each coroutine looks the
 * pane up through detailOf(), then either renders a view to the path in its argument or appends a
 * record to RunRecords. None of them awaits anything, so a step's work is done in one go.
 */
#include "app/automation/steps/detail/DetailShotSteps.h"

#include "app/automation/RunRecords.h"
#include "app/automation/facts/window/TitleInkFacts.h"
#include "app/detail/card/DetailHeaderView.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"
#include "kit/drawing/Pictures.h"

namespace tf::app::DetailShotSteps {

namespace {

TaskDetailViewController* detailOf(const ScriptCommands::Context& c)
{
    return c.controller ? c.controller->detail() : nullptr;
}

QCoro::Task<void> detailShot(ScriptCommands& commands, QString argument)
{
    if (TaskDetailViewController* detail = detailOf(commands.context())) {
        kit::Pictures::renderViewPNG(detail, argument);
    }
    // With no co_await in the body, this co_return is what makes the function a coroutine.
    co_return;
}

QCoro::Task<void> titleShot(ScriptCommands& commands, QString argument)
{
    if (TaskDetailViewController* detail = detailOf(commands.context())) {
        kit::Pictures::renderViewPNG(detail->header(), argument);
    }
    co_return;
}

QCoro::Task<void> titleInk(ScriptCommands& commands, QString)
{
    if (TaskDetailViewController* detail = detailOf(commands.context())) {
        RunRecords::titleInk().append(titleInkFacts(*detail));
    }
    co_return;
}

QCoro::Task<void> widths(ScriptCommands& commands, QString)
{
    if (TaskDetailViewController* detail = detailOf(commands.context())) {
        RunRecords::widths().append(widthRecord(*detail));
    }
    co_return;
}

} // namespace

QJsonObject widthRecord(TaskDetailViewController& pane)
{
    QJsonObject out;
    // The order of widthFacts() does not matter: QJsonObject keeps its keys sorted, and a repeated
    // key would keep its last value.
    for (const auto& [key, value] : pane.widthFacts()) {
        out.insert(key, value);
    }
    return out;
}

const std::map<QString, ScriptCommands::Body>& bodies()
{
    // Built on the first call; the returned reference stays valid until the program exits.
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("detailShot"), &detailShot},
        {QStringLiteral("titleShot"), &titleShot},
        {QStringLiteral("titleInk"), &titleInk},
        {QStringLiteral("widths"), &widths},
    };
    return table;
}

} // namespace tf::app::DetailShotSteps
