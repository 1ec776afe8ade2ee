// The settings window's Agents tab: the pane, its redraws and its copies.

#include "app/settings/SettingsWindowController.h"

#include "app/agents/Agents.h"
#include "app/agents/AgentsNotice.h"
#include "app/agents/AgentsPaneController.h"
#include "app/settings/SettingsTabs.h"
#include "app/shell/AppModel.h"
#include "kit/desktop/AppPasteboard.h"

#include <QEvent>
#include <QMimeData>

namespace tf::app {
namespace {

// Clipboard histories that honour it (the password managers' hint) pass
// over the entry.
const QString secretHint = QStringLiteral("x-kde-passwordManagerHint");

// Tells of the window's close before it goes.
class CloseWatch : public QObject {
public:
    CloseWatch(QObject* watched, std::function<void()> willClose)
        : QObject(watched), willClose_(std::move(willClose))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            willClose_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> willClose_;
};

void copyWhileOpen(const QString& text, bool secret)
{
    if (!SettingsWindowController::current()) {
        return;
    }
    auto contents = std::make_unique<QMimeData>();
    contents->setText(text);
    if (secret) {
        contents->setData(secretHint, QByteArrayLiteral("secret"));
    }
    SettingsWindowController::pasteboard().write(std::move(contents));
}

} // namespace

AgentsPaneController* SettingsWindowController::agentsPane()
{
    if (!agentsPane_ && model_) {
        agentsPane_ = new AgentsPaneController(*model_);
        agentsPane_->setCopier(&copyWhileOpen);
        // Scripted runs drive the pane whichever tab is shown.
        agentsPane_->loadView();
        agentsPane_->reload();
    }
    return agentsPane_;
}

void SettingsWindowController::agentsReload()
{
    if (agentsPane_) {
        agentsPane_->reload();
    }
}

void SettingsWindowController::settingsWillClose()
{
    if (agentsPane_) {
        agentsPane_->resetSession();
    }
}

void SettingsWindowController::observeAgents()
{
    connect(&AgentsNotice::shared(), &AgentsNotice::agentsDidChange, this, &SettingsWindowController::agentsReload);
    new CloseWatch(window_.get(), [this] { settingsWillClose(); });
}

} // namespace tf::app
