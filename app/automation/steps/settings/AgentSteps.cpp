/*
 * Drives the settings' agents pane from a script: a step name is looked up in the table at the
 * end, and its coroutine calls the pane's controller. The steps other than the reload ask pane()
 * anew, so none holds on to a pane from an earlier step. What one step leaves for the next, such
 * as the selected row, the picked kind or an open question, is kept behind the controller. Order
 * in a script therefore matters: a row is chosen before its prompt is copied, and a delete is
 * pressed before it is confirmed.
 */
#include "app/automation/steps/settings/AgentSteps.h"

#include "app/agents/Agents.h"
#include "app/agents/AgentsPaneController.h"
#include "app/automation/steps/settings/AgentNames.h"
#include "app/settings/SettingsWindowController.h"
#include "core/agents/AddAgentKind.h"
#include "core/agents/AgentsPaneSession.h"

#include <QPointer>

namespace tf::app::AgentSteps {

namespace {

using Disclosure = AgentsPaneSession::Disclosure;

// The pane of the settings window; none before the window was first shown.
QPointer<AgentsPaneController> pane()
{
    SettingsWindowController* controller = SettingsWindowController::current();
    return QPointer<AgentsPaneController>(controller ? controller->agentsPane() : nullptr);
}

QCoro::Task<void> agentsRefresh(ScriptCommands&, QString)
{
    // The shared pointer holds the loader through the wait, even if another one becomes current
    // meanwhile.
    if (const std::shared_ptr<Agents> loader = Agents::current()) {
        co_await loader->reload();
    }
}

QCoro::Task<void> agentAdd(ScriptCommands&, QString argument)
{
    const QPointer<AgentsPaneController> target = pane();
    if (!target) {
        co_return;
    }
    // Picked first, since an earlier "agentAddKind" may have left the pane on another kind.
    target->pick(AddAgentKind::agent);
    // Invited into no folder; the pane shows what came of it.
    co_await target->makeAgent(AgentNames::nameFor(argument), {});
}

QCoro::Task<void> agentAddKind(ScriptCommands&, QString argument)
{
    const QPointer<AgentsPaneController> target = pane();
    const std::optional<AddAgentKind> kind = AddAgentKind::fromRawValue(argument);
    if (target && kind) {
        target->pick(*kind);
    }
    co_return;
}

QCoro::Task<void> agentDisclose(ScriptCommands&, QString argument)
{
    const QPointer<AgentsPaneController> target = pane();
    const std::optional<Disclosure> disclosure = AgentsPaneSession::disclosureFromRawValue(argument);
    if (target && disclosure) {
        // Flips the section rather than opening it, so naming the same one twice flips it twice.
        target->toggleDisclosure(*disclosure, std::nullopt);
    }
    co_return;
}

QCoro::Task<void> agentChoose(ScriptCommands&, QString argument)
{
    if (const QPointer<AgentsPaneController> target = pane()) {
        target->selectRow(argument);
    }
    co_return;
}

// A person copies the prompt from the setup section, so it opens first.
QCoro::Task<void> agentCopyPrompt(ScriptCommands&, QString argument)
{
    const QPointer<AgentsPaneController> target = pane();
    if (!target) {
        co_return;
    }
    // The address needs no selected agent and opens no section. Any other word, such as "x", goes
    // on to the prompt.
    if (argument == QStringLiteral("url")) {
        target->copyAddress();
        co_return;
    }
    const std::optional<Agent> agent = target->selectedAgent();
    // Toggled only while closed, because a toggle on an open section would shut it just before the
    // copy.
    if (agent && !target->session().isOpen(Disclosure::setup, agent->id())) {
        target->toggleDisclosure(Disclosure::setup, std::nullopt);
    }
    target->copyPrompt();
}

QCoro::Task<void> agentNewToken(ScriptCommands&, QString)
{
    if (const QPointer<AgentsPaneController> target = pane()) {
        co_await target->makeToken();
    }
}

QCoro::Task<void> agentDelete(ScriptCommands&, QString)
{
    if (const QPointer<AgentsPaneController> target = pane()) {
        // Only presses: the agent stays until "agentConfirm:delete", and "agentConfirm:no" keeps
        // it.
        target->deletePressed();
    }
    co_return;
}

QCoro::Task<void> agentDisconnect(ScriptCommands&, QString)
{
    if (const QPointer<AgentsPaneController> target = pane()) {
        target->disconnectPressed();
    }
    co_return;
}

// Any word but the two answers cancels what the pane asks.
QCoro::Task<void> agentConfirm(ScriptCommands&, QString argument)
{
    const QPointer<AgentsPaneController> target = pane();
    if (!target) {
        co_return;
    }
    // The answers are compared exactly, so "Delete" cancels just as "no" does.
    if (argument == QStringLiteral("delete")) {
        co_await target->deleteSelectedAgent();
    } else if (argument == QStringLiteral("disconnect")) {
        co_await target->disconnectSelectedApp();
    } else {
        target->cancelConfirm();
    }
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("agentsRefresh"), &agentsRefresh},
        {QStringLiteral("agentAdd"), &agentAdd},
        {QStringLiteral("agentAddKind"), &agentAddKind},
        {QStringLiteral("agentDisclose"), &agentDisclose},
        {QStringLiteral("agentChoose"), &agentChoose},
        {QStringLiteral("agentCopyPrompt"), &agentCopyPrompt},
        {QStringLiteral("agentNewToken"), &agentNewToken},
        {QStringLiteral("agentDelete"), &agentDelete},
        {QStringLiteral("agentDisconnect"), &agentDisconnect},
        {QStringLiteral("agentConfirm"), &agentConfirm},
    };
    return table;
}

} // namespace tf::app::AgentSteps
