#pragma once

#include "app/agents/AgentsDetailKey.h"
#include "core/agents/AddAgentKind.h"
#include "core/agents/Agent.h"
#include "core/agents/AgentsDirectory.h"
#include "core/agents/AgentsItem.h"
#include "core/agents/AgentsPaneSession.h"
#include "core/agents/MCPConnections.h"
#include "kit/tables/RowTableSource.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabBar;
class QVBoxLayout;

namespace tf::kit {
class RowTable;
} // namespace tf::kit

namespace tf::app {

class AppModel;

// The settings window's Agents tab: on the left the apps acting as the
// user, the user's agents and the add row; on the right the chosen one's
// detail, rebuilt from the current loader only when what it shows changed.
// Actions record their outcome in the session and redraw; nothing alerts.
// Main thread only.
class AgentsPaneController : public QWidget, public kit::RowTableSource {
    Q_OBJECT

public:
    struct SidebarRow {
        struct Header {
            QString text;
            bool operator==(const Header&) const = default;
        };
        struct Note {
            QString text;
            bool operator==(const Note&) const = default;
        };
        struct Item {
            AgentsItem item;
            QString title;
            QString line;
            bool operator==(const Item&) const = default;
        };
        struct Add {
            bool operator==(const Add&) const = default;
        };
        std::variant<Header, Note, Item, Add> value;

        bool operator==(const SidebarRow&) const = default;
    };

    // Puts text on the settings' pasteboard (while a settings window
    // exists); `secret` asks clipboard histories to pass it over.
    using Copier = std::function<void(const QString& text, bool secret)>;

    static constexpr int width = 760;
    static constexpr int height = 520;

    explicit AgentsPaneController(AppModel& model, QWidget* parent = nullptr);
    ~AgentsPaneController() override;

    void setCopier(Copier copier) { copier_ = std::move(copier); }

    // Builds the view once; reload() does nothing before.
    void loadView();
    bool isViewLoaded() const { return loaded_; }
    QSize sizeHint() const override { return {width, height}; }

    void reload();
    std::optional<Agent> selectedAgent() const;
    std::optional<MCPConnections::App> selectedApp() const;

    const AgentsPaneSession& session() const { return session_; }
    // The settings window closed: what the pane showed is forgotten.
    void resetSession();
    const std::vector<SidebarRow>& rows() const { return rows_; }
    kit::RowTable* table() const { return table_; }
    const std::map<QString, QWidget*>& parts() const { return parts_; }
    QLineEdit* nameField() const { return nameField_; }
    // How often the detail was built (the bench and tests read it).
    int rebuilds() const { return rebuilds_; }

    // Operations the controls and the automation mode call.
    void pick(AddAgentKind kind);
    QCoro::Task<void> makeAgent(QString name, QStringList folders);
    void disconnectPressed();
    void cancelConfirm();
    void copyPrompt();
    void copyAddress();
    void deletePressed();
    QCoro::Task<void> disconnectSelectedApp();
    QCoro::Task<void> makeToken();
    QCoro::Task<void> deleteSelectedAgent();
    void toggleDisclosure(AgentsPaneSession::Disclosure disclosure, std::optional<QString> agentID);
    void selectRow(const QString& path);
    QVariantMap snapshotFacts() const;

    // Actions of the detail's controls (the sender where they need one).
    void addPressed();
    void kindPicked(const QAbstractButton* sender);
    void makePressed();
    void openVendor(const QAbstractButton* sender);
    void modePicked(const QTabBar* sender);
    void confirmDisconnect();
    void renamed(QLineEdit* sender);
    void pickupPicked(const QComboBox* sender);
    void colorPicked(const QAbstractButton* sender);
    void folderTicked(const QAbstractButton* sender);
    void signOutPressed(const QAbstractButton* sender);
    void disconnectAgentApp(const QAbstractButton* sender);
    void disclosurePressed(const QAbstractButton* sender);
    void copyToken();
    void newTokenPressed();
    void confirmDelete();

    // The sidebar's table.
    int numberOfRows(const kit::RowTable& table) const override;
    int heightOfRow(const kit::RowTable& table, int row) const override;
    QString identifierOfRow(const kit::RowTable& table, int row) const override;
    QWidget* makeRowWidget(kit::RowTable& table, const QString& identifier) override;
    void configureRowWidget(kit::RowTable& table, QWidget* widget, int row) override;
    QString accessibleNameOfRow(const kit::RowTable& table, int row) const override;
    bool shouldSelectRow(const kit::RowTable& table, int row) const override;
    void selectionDidChange(kit::RowTable& table) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AgentsDirectory directory() const;
    QDateTime now() const;
    Calendar calendar() const;
    std::vector<AgentsDirectory::Folder> offeredFolders() const;
    void drawSidebar(const AgentsDirectory& directory, const AgentsItem& showing);
    void drawDetail(const AgentsDirectory& directory, const AgentsItem& showing);
    void clearDetail();
    void append(QWidget* view);
    bool nameBeingEdited() const;
    void copy(const QString& text, bool secret = false) const;

    // Building blocks (AgentsPaneControllerBlocks.cpp).
    // The core's English texts, through the translations.
    static QString localised(const QString& text);
    QLabel* noteLabel(const QString& text, const QColor& color);
    QWidget* avatar(const AgentsItem& item, const QString& name, std::optional<AgentColor> color, int size) const;
    QWidget* headerRow(const std::vector<QWidget*>& views, QWidget* trailing);
    QWidget* card(const std::vector<QWidget*>& views);
    QWidget* lineCard(const QString& title, const QString& text, QWidget* trailing);
    QPushButton* dangerButton(const QString& title, std::function<void(QPushButton*)> action,
                              const QString& identifier = {});
    QPushButton* pushButton(const QString& title, std::function<void()> action);
    QLabel* monoText(const QString& text, const QString& key);
    QLabel* sectionTitle(const QString& text);
    void addErrorLine(AgentsPaneSession::Control control, const QString& id);
    void drawApp(const MCPConnections::App& app);

    // The add flow (AgentsPaneControllerAdd.cpp) and an agent's detail
    // (AgentsPaneControllerAgent.cpp).
    void drawAddForm();
    QWidget* kindCard(AddAgentKind kind);
    QPushButton* vendorButton(const QString& title, const QString& address);
    void drawAgent(const Agent& agent, const AgentsDirectory& directory);
    QWidget* agentHeader(const Agent& agent);
    void drawFolders(const Agent& agent);
    void drawConnected(const Agent& agent, const AgentsDirectory& directory);
    void drawSetup(const Agent& agent);
    void drawDeletion(const Agent& agent);
    QAbstractButton* colorSwatch(AgentColor color, const Agent& agent);
    QWidget* disclosureRow(const QString& title, bool isOpen, AgentsPaneSession::Disclosure which);

    // The shape of a change on the server: its outcome goes into the
    // session under the control for the item, then the pane redraws.
    struct Outcome {
        AgentsPaneSession::Control control;
        QString id;
        bool reloadLoader = false;
        bool clearKey = false;
    };
    using Change = std::function<QCoro::Task<void>()>;
    static QCoro::Task<void> run(QPointer<AgentsPaneController> self, Change change, Outcome outcome,
                                 std::function<void()> onFailure = {});
    void record(const Outcome& outcome, const std::optional<QString>& failure);

    QPointer<AppModel> model_;
    AgentsPaneSession session_;
    std::vector<SidebarRow> rows_;
    kit::RowTable* table_ = nullptr;
    QWidget* detailContent_ = nullptr;
    QVBoxLayout* detail_ = nullptr;
    QScrollArea* detailScroll_ = nullptr;
    bool drawing_ = false;
    std::optional<AgentsDetailKey> drawnKey_;
    std::map<QString, QWidget*> parts_;
    QLineEdit* nameField_ = nullptr;
    Copier copier_;
    bool loaded_ = false;
    int rebuilds_ = 0;
};

} // namespace tf::app
