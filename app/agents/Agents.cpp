/*
 * Keeps the process's one loader of agents and connected apps, and sends the changes made to them.
 * A change takes a session, awaits its request, then goes through changed(), which nudges the
 * coordinator and reloads; reload() reads both parts and tells AgentsNotice. The public coroutines
 * hold a shared pointer to their loader, because clear() or another start() may let go of it while
 * they are suspended.
 */
#include "app/agents/Agents.h"

#include "app/agents/AgentsNotice.h"
#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "core/agents/AgentRequests.h"
#include "core/model/values/EngineError.h"
#include "core/net/SyncCoordinator.h"
#include "core/sync/LiveRevisions.h"


namespace tf::app {
namespace {

std::shared_ptr<Agents>& held()
{
    static std::shared_ptr<Agents> loader;
    return loader;
}

// One slot for the connection, so that start() can drop the old one first. Otherwise every start
// would add another reload to each account change.
QMetaObject::Connection& accountObserver()
{
    static QMetaObject::Connection observer;
    return observer;
}

// A reload nobody awaits; it never throws.
void reloadDetached(std::shared_ptr<Agents> loader)
{
    [](std::shared_ptr<Agents> kept) -> QCoro::Task<void> { co_await kept->reload(); }(std::move(loader));
}

} // namespace

Agents::Agents(AppModel& model) : model_(&model) {}

AppModel* Agents::model() const
{
    return model_.data();
}

std::shared_ptr<Agents> Agents::current()
{
    return held();
}

void Agents::start(AppModel& model)
{
    held() = std::make_shared<Agents>(model);
    reloadDetached(held());
    QObject::disconnect(accountObserver());
    accountObserver() = QObject::connect(&AccountChanges::shared(), &AccountChanges::tfAccountChanged,
        &AccountChanges::shared(), [] {
            // Looks the loader up when the signal comes instead of capturing one, so the
            // connection keeps no loader alive.
            if (held()) {
                reloadDetached(held());
            }
        });
}

void Agents::clear()
{
    QObject::disconnect(accountObserver());
    accountObserver() = {};
    held().reset();
}

Agents::Session Agents::session() const
{
    if (!model_) {
        throw EngineError::offline();
    }
    // The shared handles keep the engine and coordinator alive through a request even if the model
    // goes meanwhile.
    return Session{model_->engineHandle(), model_->coordinatorHandle(), model_->account().server};
}

QCoro::Task<void> Agents::reload()
{
    const std::shared_ptr<Agents> self = shared_from_this();
    // The matching finish() is reached even when the server cannot be read, because both reads
    // catch their exceptions.
    DeferredWork::shared().begin();
    if (model_) {
        // Cannot throw offline here, as the model was just checked.
        const Session from = session();
        co_await readConnections(from.engine);
        co_await readAgents(from.engine, from.server);
    } else {
        // Without a model the apps become unknown, while the agents last read stay.
        connections_.reset();
    }
    emit AgentsNotice::shared().agentsDidChange(this);
    DeferredWork::shared().finish();
}

// A failed read is nobody's to show: the apps are unknown until the next.
QCoro::Task<void> Agents::readConnections(std::shared_ptr<SyncEngine> engine)
{
    try {
        connections_ = co_await agents::mcpConnections(*engine);
    } catch (const std::exception&) {
        connections_.reset();
    }
}

// A failed read keeps the agents last read.
QCoro::Task<void> Agents::readAgents(std::shared_ptr<SyncEngine> engine, QString server)
{
    try {
        agents_ = co_await agents::agents(*engine, server);
    } catch (const std::exception&) {
    }
}

QCoro::Task<void> Agents::changed(Session from)
{
    from.coordinator->nudge();
    co_await reload();
}

QCoro::Task<void> Agents::rename(Agent agent, QString name)
{
    const std::shared_ptr<Agents> self = shared_from_this();
    // Taken before the request, so a loader whose model is gone throws offline with nothing sent.
    // The same session then serves changed().
    const Session from = session();
    co_await agents::renameAgent(*from.engine, std::move(agent), std::move(name));
    co_await changed(from);
}

QCoro::Task<void> Agents::setColor(Agent agent, AgentColor color)
{
    const std::shared_ptr<Agents> self = shared_from_this();
    const Session from = session();
    co_await agents::setAgentColor(*from.engine, agent.id(), color);
    co_await changed(from);
}

QCoro::Task<Agent> Agents::create(QString name, QStringList folders)
{
    const std::shared_ptr<Agents> self = shared_from_this();
    const Session from = session();
    const CreatedAgent made = co_await agents::createAgent(*from.engine, std::move(name), std::nullopt);
    // Folders are invited one after another. With three folders and a refusal at the second, the
    // first invitation stands and the third is never sent.
    for (const QString& folder : folders) {
        co_await agents::inviteAgentToFolder(*from.engine, made.agent.id(), folder, QStringLiteral("editor"));
    }
    co_await changed(from);
    // By now the reload has run, so the caller can look for the new agent in the loader.
    co_return made.agent;
}

QCoro::Task<void> Agents::addToFolder(Agent agent, QString folder)
{
    const std::shared_ptr<Agents> self = shared_from_this();
    const Session from = session();
    co_await agents::inviteAgentToFolder(*from.engine, agent.id(), std::move(folder), QStringLiteral("editor"));
    co_await changed(from);
}

QCoro::Task<void> Agents::removeFromFolder(Agent agent, QString folder)
{
    const std::shared_ptr<Agents> self = shared_from_this();
    const Session from = session();
    co_await agents::removeAgent(*from.engine, agent.id(), std::move(folder));
    co_await changed(from);
}

QCoro::Task<void> Agents::remove(Agent agent)
{
    const std::shared_ptr<Agents> self = shared_from_this();
    const Session from = session();
    co_await agents::deleteAgent(*from.engine, agent.id());
    co_await changed(from);
}

} // namespace tf::app
