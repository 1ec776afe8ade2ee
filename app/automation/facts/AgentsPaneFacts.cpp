/*
 * Builds the agents pane's facts: the current settings are looked up, the pane's snapshot is taken
 * and the window's state is laid over it.
 */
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
    // No pane gives an empty map, so the window's keys and the prompt are still written.
    const AgentsPaneController* pane = settings->agentsPane();
    return merged(pane ? pane->snapshotFacts() : QVariantMap(), settings->window());
}

QJsonObject AgentsPaneFacts::merged(const QVariantMap& paneFacts, const SettingsTabs* window)
{
    QJsonObject out = QJsonObject::fromVariantMap(paneFacts);
    // insert replaces a key that is there: a pane value of 7 becomes -1 without a window.
    out.insert(QStringLiteral("window_open"), window && window->isVisible());
    out.insert(QStringLiteral("pane"), window ? window->selectedIndex() : -1);
    const QJsonValue prompt = out.value(QStringLiteral("prompt"));
    // Anything but a string counts as the empty text.
    out.insert(QStringLiteral("prompt"), redactSecrets(prompt.isString() ? prompt.toString() : QString()));
    return out;
}

} // namespace tf::app
