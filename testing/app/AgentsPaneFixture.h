#pragma once

// Test code only: the agents pane over Ann's loader, shown in a window of
// its own, with Scout (her agent), an app acting as her and her folder
// "House" on the stand-in server. What the pane copies is kept.

#include "app/agents/AgentsPaneController.h"
#include "testing/app/AgentsFixture.h"

#include <QTest>

namespace tf::testing {

class AgentsPaneFixture : public AgentsFixture {
protected:
    struct Copy {
        QString text;
        bool secret = false;
    };
    std::vector<Copy> copies;
    std::unique_ptr<app::AgentsPaneController> pane;
    std::shared_ptr<app::Agents> loader;
    QString scout;

    void SetUp() override
    {
        scout = serverAgent(QStringLiteral("Scout"));
        connectAsAnn(QStringLiteral("Desk Helper"));
        annsSharedFolder(QStringLiteral("House"));
        anns = model(ann);
        startSyncing(*anns);
        loader = startLoaded();
        pane = std::make_unique<app::AgentsPaneController>(*anns);
        pane->setCopier([this](const QString& text, bool secret) { copies.push_back({text, secret}); });
    }
    void TearDown() override
    {
        pane.reset();
        loader.reset();
        AgentsFixture::TearDown();
    }
    QVariant fact(const char* key) const { return pane->snapshotFacts().value(QString::fromLatin1(key)); }
    QStringList facts(const char* key) const { return fact(key).toStringList(); }
    template <typename T>
    T* part(const QString& key) const
    {
        const auto found = pane->parts().find(key);
        return found == pane->parts().end() ? nullptr : qobject_cast<T*>(found->second);
    }
    // Reads again and redraws, as the settings window does on the notice.
    void reloadAll()
    {
        blockOn(loader->reload());
        pane->reload();
    }
    // Runs the pane's task from a control until the pane shows `done`.
    bool until(const std::function<bool()>& done) { return runUntil(done); }
    std::optional<Agent> onServer(const QString& id)
    {
        blockOn(loader->reload());
        for (const Agent& agent : loader->agents().value_or(std::vector<Agent>{})) {
            if (agent.id() == id) {
                return agent;
            }
        }
        return std::nullopt;
    }
};

} // namespace tf::testing
