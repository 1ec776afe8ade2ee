#pragma once

#include "app/settings/SettingsMachine.h"
#include "core/net/PushSetting.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace tf::kit {
class AppPasteboard;
class BaselineGrid;
class SegmentedControl;
} // namespace tf::kit

namespace tf::app {

class AgentsPaneController;
class AppModel;
class SettingsAccountTab;
class SettingsConnectionsTab;
class SettingsTabs;
class ThemeGrid;

// The settings window of one model's account: the synced choices (read
// from the store, written through the model's engine, so they follow the
// user to every device) and this computer's own. One controller lives for
// the whole program at a time (`current`); showing the settings for
// another model replaces it and closes its window. Main thread only.
class SettingsWindowController : public QObject {
    Q_OBJECT

public:
    // A tab's rows: a label cell (none for an empty one) and a control cell.
    using Rows = std::vector<std::pair<QWidget*, QWidget*>>;
    using Options = std::vector<std::pair<QString, QString>>;

    // Shows the settings of the model's account, made key and in front.
    static void show(AppModel& model);
    static SettingsWindowController* current();
    // Sign-out: the window closes and the controller is let go.
    static void signOut();
    // What the settings panes copy to: the program's pasteboard.
    static kit::AppPasteboard& pasteboard();
    // This computer's parts; the launch sets the program's own.
    static SettingsMachine& machine();
    // Adds the Tip Jar tab, last, when it is offered; none: no such tab.
    static std::function<void(SettingsWindowController&)>& tipJarHook();

    ~SettingsWindowController() override;

    AppModel* model() const;
    SettingsTabs* window() const { return window_.get(); }
    const std::map<QString, QWidget*>& controls() const { return controls_; }
    const std::map<QString, kit::SegmentedControl*>& chips() const { return chips_; }
    const std::map<QString, QStringList>& chipValues() const { return chipValues_; }
    // Made on first use and kept.
    ThemeGrid* themeGrid();
    // The Agents tab (SettingsWindowControllerAgents.cpp): made on first
    // read and kept; it redraws on every agents notice and forgets what it
    // showed when the window closes.
    AgentsPaneController* agentsPane();
    void agentsReload();
    void settingsWillClose();
    QLabel* pushStatus() const { return pushStatus_; }
    QPushButton* pushButton() const { return pushButton_; }
    const std::optional<PushSetting::Action>& pushAction() const { return pushAction_; }
    // This computer's controls of the General tab.
    QComboBox* hotKeyPopUp() const { return hotKeyPopUp_; }
    QCheckBox* snapshotBox() const { return snapshotBox_; }
    QPushButton* playButton() const { return playButton_; }
    // Every tab's grid of rows, in tab order.
    const std::vector<kit::BaselineGrid*>& grids() const { return grids_; }

    // Row operations of the tab builders (SettingsWindowControllerRows.cpp).
    void addCheckboxRow(Rows& rows, const QString& key, const QString& title, const QString& label = {});
    void addPopUpRow(Rows& rows, const QString& key, const QString& label, const Options& options);
    void addNoteRow(Rows& rows, const QString& text);
    void addChip(const QString& key, const QStringList& titles, const QStringList& values);
    void addTab(const QString& title, const QString& symbol, const std::function<void(Rows&)>& build);
    // A pane of its own, for the tabs other windows fill.
    void addPaneTab(const QString& title, const QString& symbol, QWidget* pane);

    // The three tabs (SettingsWindowControllerTabs.cpp).
    void addGeneralRows(Rows& rows);
    void addListsRows(Rows& rows);
    void addAppearanceRows(Rows& rows);

    // The Account and Connections tabs.
    SettingsAccountTab* accountTab() const { return accountTab_; }
    SettingsConnectionsTab* connectionsTab() const { return connectionsTab_; }

    // Sets every synced control from the stored settings.
    void reload();
    void pushChanged();
    void pushButtonPressed();
    // The generic actions: the sender's identifier is the setting's key.
    void toggled(QCheckBox* sender);
    void picked(QComboBox* sender);
    void chipPicked(kit::SegmentedControl* sender);
    void previewSound();
    void pickCaptureHotKey(QComboBox* sender);
    void toggleSnapshots(QCheckBox* sender);

private:
    explicit SettingsWindowController(AppModel& model);

    void build();
    // Each tab of rows wants the size its rows take now.
    void measureTabs();
    void observe();
    void centre();
    QString settingOrEmpty(const QString& key) const;
    void write(const QString& key, const QString& value);
    void reloadChips();
    void markTheme();
    void showPush(const PushSetting::State& state);
    static QCoro::Task<void> refreshPush(QPointer<SettingsWindowController> self);
    QWidget* pushRow();
    QWidget* hotKeyRow();
    QWidget* soundRow();
    void tintPlayButton();
    void observeAgents();

    QPointer<AppModel> model_;
    std::unique_ptr<SettingsTabs> window_;
    std::map<QString, QWidget*> controls_;
    std::map<QString, kit::SegmentedControl*> chips_;
    std::map<QString, QStringList> chipValues_;
    QPointer<ThemeGrid> themeGrid_;
    QPointer<AgentsPaneController> agentsPane_;
    QLabel* pushStatus_ = nullptr;
    QPushButton* pushButton_ = nullptr;
    std::optional<PushSetting::Action> pushAction_;
    QComboBox* hotKeyPopUp_ = nullptr;
    QCheckBox* snapshotBox_ = nullptr;
    QPushButton* playButton_ = nullptr;
    std::vector<kit::BaselineGrid*> grids_;
    SettingsAccountTab* accountTab_ = nullptr;
    SettingsConnectionsTab* connectionsTab_ = nullptr;
};

} // namespace tf::app
