/*
 * Keeps the program's one settings controller in a static holder, builds its tabs and connects it
 * to its model. show() reuses the held controller or replaces it when the model differs; signOut()
 * empties the holder. Either way the old window closes at once and the controller is deleted later
 * by the event loop. Hooks and machine parts are read during construction, so they must be set
 * before the first show().
 */
#include "app/settings/SettingsWindowController.h"

#include "app/agents/AgentsPaneController.h"
#include "app/settings/SettingsAccountTab.h"
#include "app/settings/SettingsConnectionsTab.h"
#include "app/settings/SettingsTabs.h"
#include "app/settings/ThemeGrid.h"
#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace tf::app {
namespace {

std::unique_ptr<SettingsWindowController>& held()
{
    static std::unique_ptr<SettingsWindowController> controller;
    return controller;
}

// Let go after the caller's turn: the controller may be in one of its own
// callbacks.
void dismiss(std::unique_ptr<SettingsWindowController> controller)
{
    // Nothing is held before the first show() or after a sign-out, so null is a normal argument
    // here.
    if (!controller) {
        return;
    }
    if (controller->window()) {
        controller->window()->close();
    }
    controller.release()->deleteLater();
}

} // namespace

void SettingsWindowController::show(AppModel& model)
{
    // model() is null once the old model is destroyed, so a controller left without one is
    // replaced too.
    if (!held() || held()->model() != &model) {
        std::unique_ptr<SettingsWindowController> replaced = std::move(held());
        // The constructor is private, which rules out make_unique. The holder is empty while it
        // runs, so current() gives null until the new controller is stored.
        held().reset(new SettingsWindowController(model));
        dismiss(std::move(replaced));
    }
    SettingsTabs* window = held()->window();
    window->show();
    window->raise();
    window->activateWindow();
}

SettingsWindowController* SettingsWindowController::current()
{
    return held().get();
}

void SettingsWindowController::signOut()
{
    dismiss(std::move(held()));
}

kit::AppPasteboard& SettingsWindowController::pasteboard()
{
    return ProgramPasteboard::shared();
}

SettingsMachine& SettingsWindowController::machine()
{
    static SettingsMachine parts;
    return parts;
}

std::function<void(SettingsWindowController&)>& SettingsWindowController::tipJarHook()
{
    static std::function<void(SettingsWindowController&)> hook;
    return hook;
}

// The order matters: the tabs must exist before they are filled or observed, and measuring comes
// last so that it sees the rows as reload() left them.
SettingsWindowController::SettingsWindowController(AppModel& model)
    : model_(&model), window_(std::make_unique<SettingsTabs>())
{
    build();
    centre();
    observe();
    reload();
    measureTabs();
}

// Defined here because the header only declares SettingsTabs, and the unique_ptr needs the full
// type to delete it.
SettingsWindowController::~SettingsWindowController() = default;

AppModel* SettingsWindowController::model() const
{
    return model_.data();
}

void SettingsWindowController::build()
{
    addTab(tr("General"), QStringLiteral("gearshape"), [this](Rows& rows) { addGeneralRows(rows); });
    addTab(tr("Lists"), QStringLiteral("list.bullet"), [this](Rows& rows) { addListsRows(rows); });
    addTab(tr("Appearance"), QStringLiteral("paintbrush"), [this](Rows& rows) { addAppearanceRows(rows); });
    // Made before addTab(), since the row builder passed there reads accountTab_.
    accountTab_ = new SettingsAccountTab(*this);
    addTab(tr("Account"), QStringLiteral("person.crop.circle"), [this](Rows& rows) {
        accountTab_->addAccountRows(rows);
        controls_[QStringLiteral("name")] = accountTab_->nameField();
    });
    addPaneTab(tr("Agents"), QStringLiteral("sparkles"), agentsPane());
    connectionsTab_ = new SettingsConnectionsTab(*this);
    addTab(tr("Connections"), QStringLiteral("link"), [this](Rows& rows) { connectionsTab_->addConnectionRows(rows); });
    if (tipJarHook()) {
        tipJarHook()(*this);
    }
}

void SettingsWindowController::centre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // Fitted first, because the centred position is worked out from the frame's size.
    window_->fitWindowToSelectedTab();
    QRect frame = window_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window_->move(frame.topLeft());
}

void SettingsWindowController::observe()
{
    AppModel& model = *model_;
    connect(&model, &AppModel::storeDidChange, this, &SettingsWindowController::reload);
    // A window's model goes with its window; so do its settings.
    connect(&model, &QObject::destroyed, this, [this] {
        // A replaced controller stays connected until the event loop deletes it. Without this
        // test, the end of its old model would sign out the controller that took its place.
        if (held().get() == this) {
            signOut();
        }
    });
    connect(window_.get(), &SettingsTabs::activated, this, &SettingsWindowController::pushChanged);
    // Left empty when the launch gave no push parts, and calling an empty std::function throws.
    if (machine().watchPush) {
        machine().watchPush(this, [this] { pushChanged(); });
    }
    observeAgents();
}

// An unreadable setting counts as empty text.
QString SettingsWindowController::settingOrEmpty(const QString& key) const
{
    // Only a TfError turns into empty text; other exceptions go on to the caller.
    try {
        return model_->store().setting(key);
    } catch (const TfError&) {
        return {};
    }
}

} // namespace tf::app
