#include "app/automation/facts/AgentsPaneFacts.h"

#include "app/agents/AgentsPaneController.h"
#include "app/automation/RedactSecrets.h"
#include "app/settings/SettingsTabs.h"
#include "app/settings/SettingsWindowController.h"

#include <QJsonValue>

namespace tf::app {

QJsonValue agentsPaneFacts(MainWindowController&)
{
    return AgentsPaneFacts::of(SettingsWindowController::current());
}

QJsonObject AgentsPaneFacts::of(SettingsWindowController* settings)
{
    if (!settings) {
        return QJsonObject();
    }
    AgentsPaneController* pane = settings->agentsPane();
    QJsonObject out = pane ? QJsonObject::fromVariantMap(pane->snapshotFacts()) : QJsonObject();
    const SettingsTabs* window = settings->window();
    out.insert(QStringLiteral("window_open"), window && window->isVisible());
    out.insert(QStringLiteral("pane"), window ? window->selectedIndex() : -1);
    const QJsonValue prompt = out.value(QStringLiteral("prompt"));
    out.insert(QStringLiteral("prompt"), redactSecrets(prompt.isString() ? prompt.toString() : QString()));
    return out;
}

} // namespace tf::app
