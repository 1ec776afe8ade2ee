#pragma once

#include "core/agents/Agent.h"
#include "core/agents/MCPConnections.h"
#include "core/model/rules/AgentColor.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tf {
class SyncCoordinator;
class SyncEngine;
} // namespace tf

namespace tf::app {

class AppModel;

// The signed-in account's agents and connected apps as the server last
// described them, in memory only. One loader is current in the process; it
// reads everything again when the account changes and tells
// AgentsNotice after every read. Its changes throw the engine's error
// unchanged and reload only after the server took them. Main thread only.
class Agents : public std::enable_shared_from_this<Agents> {
public:
    explicit Agents(AppModel& model);

    Agents(const Agents&) = delete;
    Agents& operator=(const Agents&) = delete;

    // The loader the pane and the other windows read; none before a start
    // and after sign-out.
    static std::shared_ptr<Agents> current();
    // A new current loader for the model, reloading at once and on every
    // account change; the previous one and its observer are let go.
    static void start(AppModel& model);
    // Sign-out: the current loader (and so the old session's model) and the
    // account observer go.
    static void clear();

    AppModel* model() const;
    // None until a read of them succeeded.
    const std::optional<std::vector<Agent>>& agents() const { return agents_; }
    // None until a read succeeded, and again after a read failed.
    const std::optional<MCPConnections>& connections() const { return connections_; }

    // Never fails; counted as deferred work.
    QCoro::Task<void> reload();

    QCoro::Task<void> rename(Agent agent, QString name);
    QCoro::Task<void> setColor(Agent agent, AgentColor color);
    // Stops at the first folder that refuses the agent: what was made stays
    // on the server, and nothing reloads.
    QCoro::Task<Agent> create(QString name, QStringList folders);
    QCoro::Task<void> addToFolder(Agent agent, QString folder);
    QCoro::Task<void> removeFromFolder(Agent agent, QString folder);
    QCoro::Task<void> remove(Agent agent);

private:
    struct Session {
        std::shared_ptr<SyncEngine> engine;
        std::shared_ptr<SyncCoordinator> coordinator;
        QString server;
    };
    // Throws EngineError::offline once the model is gone.
    Session session() const;
    QCoro::Task<void> readConnections(std::shared_ptr<SyncEngine> engine);
    QCoro::Task<void> readAgents(std::shared_ptr<SyncEngine> engine, QString server);
    // After a change the server took: the coordinator is nudged, then a reload.
    QCoro::Task<void> changed(Session from);

    QPointer<AppModel> model_;
    std::optional<std::vector<Agent>> agents_;
    std::optional<MCPConnections> connections_;
};

} // namespace tf::app
