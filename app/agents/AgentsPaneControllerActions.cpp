// What the agents pane's controls do. Nothing changes here before the
// server answers; every outcome is a line in the session, then a redraw.

#include "app/agents/AgentsPaneController.h"

#include "app/agents/Agents.h"
#include "app/shell/AppModel.h"
#include "core/agents/AgentRequests.h"
#include "core/net/UserFacingError.h"
#include "kit/desktop/OutsideLink.h"
#include "kit/desktop/Workspace.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>

namespace tf::app {
namespace {

using Control = AgentsPaneSession::Control;

// Spaces and tabs only: a line break counts as text.
QString trimmed(const QString& text)
{
    // Moves start and end inwards over blanks, then copies what lies between. With "\t Ada \n"
    // start goes to 2, but the line break at the end stops the second loop at once, so the result
    // is "Ada \n".
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start])) {
        ++start;
    }
    // The end > start bound matters for text of blanks alone: two spaces leave start and end both
    // at 2, and mid(2, 0) gives an empty string, which callers test with isEmpty().
    while (end > start && blank(text[end - 1])) {
        --end;
    }
    return text.mid(start, end - start);
}

} // namespace

// Awaits one change, then files its outcome. It is static and takes its arguments by value because
// the pane may be destroyed while the request is under way: the coroutine frame keeps the change
// and its captures alive, and the pane is reached through self. Callers drop the returned task; a
// QCoro task starts at once and runs on without being awaited.
QCoro::Task<void> AgentsPaneController::run(QPointer<AgentsPaneController> self, Change change, Outcome outcome,
                                            std::function<void()> onFailure)
{
    std::optional<QString> failure;
    try {
        co_await change();
        if (outcome.reloadLoader) {
            // The current loader is looked up after the change, as it may differ from the one in
            // place when the control was used. With none, the reload is skipped and the change
            // still counts as a success. The reload shares the try block, so an exception from it
            // is recorded like one from the change.
            if (const std::shared_ptr<Agents> loader = Agents::current()) {
                co_await loader->reload();
            }
        }
    } catch (const std::exception& error) {
        failure = UserFacingError::words(error);
    }
    if (!self) {
        co_return;
    }
    // Runs before record(), so whatever the callback puts back in a control is in place when the
    // redraw comes.
    if (failure && onFailure) {
        onFailure();
    }
    self->record(outcome, failure);
}

// Writes the outcome to the session before reload(), because the redraw takes its error lines from
// there. Anything filed after the reload would stay unseen until the next one.
void AgentsPaneController::record(const Outcome& outcome, const std::optional<QString>& failure)
{
    if (failure) {
        session_.failed(outcome.control, *failure, outcome.id);
    } else {
        session_.succeeded(outcome.control, outcome.id);
    }
    // Forgetting the drawn key makes the next draw rebuild the detail even if its data is
    // unchanged. Controls that flip themselves on a click, such as a folder's check box, need this
    // to return to the stored state after a failure.
    if (outcome.clearKey) {
        drawnKey_.reset();
    }
    reload();
}

void AgentsPaneController::addPressed()
{
    session_.chosen = AgentsItem::add();
    reload();
}

void AgentsPaneController::kindPicked(const QAbstractButton* sender)
{
    // kindCard() stores the kind's raw value as the button's object name; a name that matches no
    // kind is ignored.
    if (const std::optional<AddAgentKind> kind = AddAgentKind::fromRawValue(sender ? sender->objectName() : QString())) {
        pick(*kind);
    }
}

void AgentsPaneController::pick(AddAgentKind kind)
{
    // Set here as well as in addPressed(), since pick() can be called directly while some other
    // item is showing.
    session_.chosen = AgentsItem::add();
    session_.pick(kind);
    reload();
}

// The ticked folders in the order the store offers them.
void AgentsPaneController::makePressed()
{
    // The form's widgets are found through the keys drawAddForm() registers in parts_, so both
    // places must spell them alike. A missing field gives an empty name, which makeAgent()
    // refuses.
    const auto* field = qobject_cast<const QLineEdit*>(parts_.count(QStringLiteral("newName"))
                                                           ? parts_.at(QStringLiteral("newName"))
                                                           : nullptr);
    QStringList folders;
    // With folders A, B and C offered and the boxes of C and A ticked, the result is A, C,
    // whatever the order of ticking. A folder offered since the form was drawn has no box and is
    // left out.
    for (const auto& [id, title] : offeredFolders()) {
        const auto found = parts_.find(QStringLiteral("folder.") + id);
        const auto* box = found == parts_.end() ? nullptr : qobject_cast<const QAbstractButton*>(found->second);
        if (box && box->isChecked()) {
            folders << id;
        }
    }
    makeAgent(field ? field->text() : QString(), folders);
}

QCoro::Task<void> AgentsPaneController::makeAgent(QString name, QStringList folders)
{
    const std::shared_ptr<Agents> loader = Agents::current();
    if (!loader) {
        co_return;
    }
    const QString wanted = trimmed(name);
    if (wanted.isEmpty()) {
        // Filed under the add control with an empty id, since there is no agent yet. drawAddForm()
        // asks for its error line with the same pair, so the two must stay in step.
        session_.failed(Control::add, tr("Give the agent a name."), QString());
        reload();
        co_return;
    }
    // Taken before the first suspension. After co_await, members may be touched only once self has
    // been found non-null; the local loader pointer keeps the loader alive meanwhile.
    QPointer<AgentsPaneController> self(this);
    try {
        const Agent made = co_await loader->create(wanted, folders);
        if (self) {
            session_.made(made.id());
        }
    } catch (const std::exception& error) {
        if (self) {
            session_.failed(Control::add, UserFacingError::words(error), QString());
        }
    }
    if (self) {
        reload();
    }
}

void AgentsPaneController::copyAddress()
{
    const std::shared_ptr<Agents> loader = Agents::current();
    // Without connections the form shows a notice in place of the address; this check keeps that
    // notice off the clipboard.
    if (loader && loader->connections()) {
        copy(loader->connections()->url);
    }
}

void AgentsPaneController::openVendor(const QAbstractButton* sender)
{
    const QUrl url(sender ? sender->objectName() : QString());
    // The scheme is tested separately because QUrl accepts relative text: "vendor/setup" is valid
    // but has no scheme, so it isn't opened.
    if (!url.isValid() || url.scheme().isEmpty() || !model_ || !model_->prompter()) {
        return;
    }
    kit::openOutsideLink(url, kit::Workspace::shared(), *model_->prompter(), window());
}

void AgentsPaneController::modePicked(const QTabBar* sender)
{
    const std::optional<MCPConnections::App> app = selectedApp();
    const std::shared_ptr<Agents> loader = Agents::current();
    // The one change sent from here is taking write permission away, by choosing tab 0 while the
    // app can write. In other cases the tab bar has already moved by itself, so the key is dropped
    // and the redraw puts it back to what the app really has.
    if (!app || !app->canWrite() || !sender || sender->currentIndex() != 0 || !loader || !loader->model()) {
        drawnKey_.reset();
        reload();
        return;
    }
    // The lambda holds its own share of the engine and a copy of the id, so it needs neither the
    // pane nor the selection once started.
    const std::shared_ptr<SyncEngine> engine = loader->model()->engineHandle();
    run(this, [engine, id = app->id]() { return agents::removeMCPPermission(*engine, MCPConnections::Permission::write, id); },
        Outcome{Control::app, app->id, true, true});
}

void AgentsPaneController::disconnectPressed()
{
    if (const std::optional<MCPConnections::App> app = selectedApp()) {
        // This just records the question. The request goes out from confirmDisconnect(), and
        // cancelConfirm() withdraws the question.
        session_.ask(AgentsPaneSession::Confirm::disconnect, app->id);
        reload();
    }
}

void AgentsPaneController::confirmDisconnect()
{
    disconnectSelectedApp();
}

QCoro::Task<void> AgentsPaneController::disconnectSelectedApp()
{
    const std::optional<MCPConnections::App> app = selectedApp();
    const std::shared_ptr<Agents> loader = Agents::current();
    if (!app || !loader || !loader->model()) {
        co_return;
    }
    QPointer<AgentsPaneController> self(this);
    const std::shared_ptr<SyncEngine> engine = loader->model()->engineHandle();
    try {
        co_await agents::disconnectMCP(*engine, app->id);
        // The loader must be fresh before the next item is chosen below, or the app just
        // disconnected could still be in the lists and be picked again.
        co_await loader->reload();
        if (!self) {
            co_return;
        }
        session_.cancel(app->id);
        // Passing no choice lets the directory fall back to its own default item, as the old
        // choice is gone.
        const AgentsItem next = AgentsDirectory(loader->agents(), loader->connections()).showing(std::nullopt);
        session_.choose(next);
    } catch (const std::exception& error) {
        if (!self) {
            co_return;
        }
        session_.failed(Control::app, UserFacingError::words(error), app->id);
    }
    reload();
}

void AgentsPaneController::cancelConfirm()
{
    const AgentsItem showing = directory().showing(session_.chosen);
    // Questions are asked in this file with the id of an app or an agent, so the add row has none
    // to cancel.
    if (showing.kind != AgentsItem::Kind::add) {
        session_.cancel(showing.id);
    }
    reload();
}

void AgentsPaneController::renamed(QLineEdit* sender)
{
    const std::optional<Agent> agent = selectedAgent();
    const std::shared_ptr<Agents> loader = Agents::current();
    if (!sender || !agent || !loader) {
        return;
    }
    // Cleared ahead of the checks, so the field counts as unedited whether the name turns out
    // unchanged, empty or worth sending.
    sender->setModified(false);
    const QString name = trimmed(sender->text());
    if (name == agent->name()) {
        return;
    }
    if (name.isEmpty()) {
        // An empty name never reaches the server: the old one goes back into the field and the
        // reason becomes an error line.
        sender->setText(agent->name());
        session_.failed(Control::name, tr("Give it a name."), agent->id());
        reload();
        return;
    }
    QPointer<QLineEdit> field(sender);
    // The field is held by a QPointer because a redraw during the request may delete it. On
    // failure the old name is restored only if the field still exists.
    run(this, [loader, agent = *agent, name]() { return loader->rename(agent, name); },
        Outcome{Control::name, agent->id()}, [field, old = agent->name()] {
            if (field) {
                field->setText(old);
            }
        });
}

void AgentsPaneController::pickupPicked(const QComboBox* sender)
{
    const std::optional<Agent> agent = selectedAgent();
    const std::shared_ptr<Agents> loader = Agents::current();
    const std::optional<Agent::PickupFrom> pickup =
        sender ? Agent::pickupFromRawValue(sender->currentData().toString()) : std::nullopt;
    if (!agent || !loader || !loader->model() || !pickup) {
        return;
    }
    const std::shared_ptr<SyncEngine> engine = loader->model()->engineHandle();
    // This request goes straight to the engine, past the loader, so the outcome asks for a loader
    // reload. Changes made through the loader itself, such as rename() and setColor(), don't ask
    // for one.
    run(this, [engine, id = agent->id(), pickup = *pickup]() { return agents::setAgentPickup(*engine, id, pickup); },
        Outcome{Control::pickup, agent->id(), true});
}

void AgentsPaneController::colorPicked(const QAbstractButton* sender)
{
    const std::optional<Agent> agent = selectedAgent();
    const std::shared_ptr<Agents> loader = Agents::current();
    const std::optional<AgentColor> color =
        sender ? AgentColor::fromRawValue(sender->objectName()) : std::nullopt;
    if (!agent || !loader || !color) {
        return;
    }
    run(this, [loader, agent = *agent, color = *color]() { return loader->setColor(agent, color); },
        Outcome{Control::color, agent->id()});
}

void AgentsPaneController::folderTicked(const QAbstractButton* sender)
{
    const std::optional<Agent> agent = selectedAgent();
    const std::shared_ptr<Agents> loader = Agents::current();
    if (!agent || !loader || !sender || sender->objectName().isEmpty()) {
        return;
    }
    const QString folder = sender->objectName();
    // Qt flips a check box before it signals the click, so this is the state the user wants: a box
    // that was clear now reads true, and the agent joins the folder.
    const bool join = sender->isChecked();
    run(this, [loader, agent = *agent, folder, join]() {
            return join ? loader->addToFolder(agent, folder) : loader->removeFromFolder(agent, folder);
        },
        Outcome{Control::folder, agent->id(), false, true});
}

void AgentsPaneController::signOutPressed(const QAbstractButton* sender)
{
    const std::optional<Agent> agent = selectedAgent();
    const std::shared_ptr<Agents> loader = Agents::current();
    if (!agent || !loader || !loader->model() || !sender || sender->objectName().isEmpty()) {
        return;
    }
    const std::shared_ptr<SyncEngine> engine = loader->model()->engineHandle();
    run(this, [engine, id = agent->id(), signIn = sender->objectName()]() {
            return agents::signOutAgent(*engine, id, signIn);
        },
        Outcome{Control::signIn, agent->id(), true});
}

void AgentsPaneController::disconnectAgentApp(const QAbstractButton* sender)
{
    const std::optional<Agent> agent = selectedAgent();
    const std::shared_ptr<Agents> loader = Agents::current();
    if (!agent || !loader || !loader->model() || !sender || sender->objectName().isEmpty()) {
        return;
    }
    const std::shared_ptr<SyncEngine> engine = loader->model()->engineHandle();
    run(this, [engine, app = sender->objectName()]() { return agents::disconnectMCP(*engine, app); },
        Outcome{Control::signIn, agent->id(), true});
}

void AgentsPaneController::disclosurePressed(const QAbstractButton* sender)
{
    if (const std::optional<AgentsPaneSession::Disclosure> which =
            AgentsPaneSession::disclosureFromRawValue(sender ? sender->objectName() : QString())) {
        if (const std::optional<Agent> agent = selectedAgent()) {
            session_.toggle(*which, agent->id());
            reload();
        }
    }
}

void AgentsPaneController::toggleDisclosure(AgentsPaneSession::Disclosure disclosure, std::optional<QString> agentID)
{
    // An id passed in wins over the selection. With neither an id nor a selected agent nothing is
    // toggled or redrawn.
    if (!agentID) {
        if (const std::optional<Agent> agent = selectedAgent()) {
            agentID = agent->id();
        }
    }
    if (agentID) {
        session_.toggle(disclosure, *agentID);
        reload();
    }
}

void AgentsPaneController::copyPrompt()
{
    const std::optional<Agent> agent = selectedAgent();
    const std::optional<QString> prompt = agent ? agent->codePrompt() : std::nullopt;
    // A prompt can exist only if an agent does, so this one check also covers the use of agent
    // below.
    if (!prompt) {
        return;
    }
    copy(*prompt);
    session_.copied(tr("Copied the prompt."), agent->id());
    reload();
}

void AgentsPaneController::copyToken()
{
    const std::optional<Agent> agent = selectedAgent();
    if (!agent) {
        return;
    }
    // The token comes from the session, where makeToken() left it; once the session no longer
    // holds it, there is nothing to copy.
    if (const std::optional<QString> token = session_.shownFor(agent->id()).token) {
        copy(*token, true);
    }
}

void AgentsPaneController::newTokenPressed()
{
    makeToken();
}

QCoro::Task<void> AgentsPaneController::makeToken()
{
    // Copied before the wait, so the token or the error is filed under the agent it was asked for,
    // even if another row is selected by the time the answer comes.
    const std::optional<Agent> agent = selectedAgent();
    if (!agent || !model_) {
        co_return;
    }
    QPointer<AgentsPaneController> self(this);
    const std::shared_ptr<SyncEngine> engine = model_->engineHandle();
    try {
        const AgentToken made = co_await agents::agentToken(*engine, agent->id());
        if (!self) {
            co_return;
        }
        copy(made.token, true);
        session_.madeToken(made.token, agent->id());
        // toggle() would close a section that is already open and hide the new token, hence the
        // test first.
        if (!session_.isOpen(AgentsPaneSession::Disclosure::setup, agent->id())) {
            session_.toggle(AgentsPaneSession::Disclosure::setup, agent->id());
        }
    } catch (const std::exception& error) {
        if (!self) {
            co_return;
        }
        session_.failed(Control::token, UserFacingError::words(error), agent->id());
    }
    reload();
}

void AgentsPaneController::deletePressed()
{
    if (const std::optional<Agent> agent = selectedAgent()) {
        session_.ask(AgentsPaneSession::Confirm::remove, agent->id());
        reload();
    }
}

void AgentsPaneController::confirmDelete()
{
    deleteSelectedAgent();
}

QCoro::Task<void> AgentsPaneController::deleteSelectedAgent()
{
    const std::optional<Agent> agent = selectedAgent();
    const std::shared_ptr<Agents> loader = Agents::current();
    if (!agent || !loader) {
        co_return;
    }
    QPointer<AgentsPaneController> self(this);
    try {
        co_await loader->remove(*agent);
        if (!self) {
            co_return;
        }
        // The session drops the agent only after the server has removed it. On failure it stays
        // chosen, with the error under its remove control.
        session_.removed(agent->id());
    } catch (const std::exception& error) {
        if (!self) {
            co_return;
        }
        session_.failed(Control::remove, UserFacingError::words(error), agent->id());
    }
    reload();
}

} // namespace tf::app
