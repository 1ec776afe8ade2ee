#pragma once

#include "app/sharing/ShareTarget.h"
#include "app/sidebar/SidebarCounts.h"
#include "core/present/SeenRecords.h"
#include "app/sidebar/SidebarNode.h"
#include "app/sidebar/SidebarTree.h"
#include "core/model/rules/ListLeaving.h"
#include "core/model/rules/NameEdit.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/SidebarItem.h"
#include "core/sync/AccessChange.h"
#include "core/sync/SidebarEdits.h"
#include "core/model/values/Placement.h"
#include "core/model/values/SmartList.h"
#include "core/themes/Appearance.h"
#include "kit/actions/FieldCommands.h"
#include "kit/actions/Responder.h"
#include "kit/actions/ActionRouter.h"
#include "kit/tables/OutlineTable.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QHBoxLayout;
class QMenu;
class QLabel;
class QMimeData;
class QPushButton;

namespace tf {
class SyncCoordinator;
class SyncEngine;
namespace kit {
class ElidedLabel;
class UndoManager;
} // namespace kit
} // namespace tf

namespace tf::app {

class AppModel;
class AvatarView;
class KeyCapButton;
class SidebarCell;

// The left pane of a main window: the header (the user's picture and name,
// then the window's accessory, its sync symbol), the tree of the Inbox,
// smart lists, search, invitations, lists and folders, and the footer with
// New List and two key caps. It rebuilds the tree on every store change
// and redraws only when the tree or the look changed, shows the window's
// place as the selected row and writes the user's choice back into the
// model, keeps open folders under "expandedFolders" in the user defaults,
// and renames lists and folders where they stand.
class SidebarViewController : public QWidget, public kit::Responder, private kit::OutlineSource {
    Q_OBJECT

public:
    static constexpr int indentPerLevel = 26;
    static constexpr int footerHeight = 52;
    static constexpr int renameRetries = 20;
    static constexpr std::chrono::milliseconds renameRetryDelay{50};
    static inline const QString expandedFoldersKey = QStringLiteral("expandedFolders");

    explicit SidebarViewController(AppModel& model, QWidget* parent = nullptr);
    ~SidebarViewController() override;

    AppModel* model() const { return model_; }
    // Shown at the header's trailing end; replaces an earlier one.
    void setHeaderAccessory(QWidget* accessory);
    QWidget* headerAccessory() const { return accessory_; }
    // Where the key caps send their actions; none sends nothing.
    void setRouter(kit::ActionRouter* router);

    // The tree as the store holds it now, for the model's place.
    std::vector<SidebarNode> buildNodes() const;
    const std::vector<SidebarNode>& nodes() const { return nodes_; }
    const SidebarNode* node(const QString& key) const { return nodesByKey_.value(key); }

    // Restyles the header and footer and rebuilds the tree when it or the
    // look changed (held back while a rename is open).
    void reload();
    // Shows `tree` unless it is the tree shown and the theme stayed.
    void showTree(std::vector<SidebarNode> tree, bool theme);
    // Shows the model's place as the selected row, opening its folder once.
    void selectCurrent();
    void restyleRows();

    void newList();
    // 0: the Inbox; 1 to 4: assigned, starred, today, tomorrow.
    void goToSmartList(int tag);
    void sortListsAlphabetically();
    void changeAvatar();
    void toggleExpanded(const QString& key);
    bool canAddLists(const QString& sharedFolderID) const;

    // The context menu and its rules (SidebarViewControllerMenu.cpp).
    // Replaces `menu`'s items with what right-clicking `node` (none: the
    // background) offers; every item is enabled and routed to this pane.
    void fillMenu(QMenu& menu, const std::optional<SidebarNode>& node);
    // Whether any of my memberships of the shared folder is an owner's.
    bool ownsSharedFolder(const std::optional<QString>& folderID) const;
    // What leaving `list` means for me, if I can leave it at all.
    std::optional<ListLeaving> leaveChoice(const ListRecord& list) const;

    // The list and folder actions (SidebarViewControllerListActions.cpp,
    // SidebarViewControllerShareActions.cpp). Where they open other windows:
    // the sharing window, a list's history, a further main window; none
    // opens nothing.
    using SharingOpener = std::function<void(const ShareTarget&)>;
    using HistoryOpener = std::function<void(const ListRecord&)>;
    using WindowOpener = std::function<void(const Selection&)>;
    void setSharingOpener(SharingOpener opener) { sharingOpener_ = std::move(opener); }
    void setHistoryOpener(HistoryOpener opener) { historyOpener_ = std::move(opener); }
    void setWindowOpener(WindowOpener opener) { windowOpener_ = std::move(opener); }
    // Asks, then deletes or leaves `list` as leaveChoice says.
    void deleteOrLeaveList(const ListRecord& list);
    // The "Move the list?" question for moving `listID` into `sharedFolderID`
    // (none: out of its shared folder), with who gains and loses access.
    // Throws what the access question throws.
    static QCoro::Task<bool> confirmAccessChange(QPointer<SidebarViewController> sidebar, QString listID,
                                                 std::optional<QString> sharedFolderID);
    // The informative text of that question.
    static QString accessChangeText(const AccessChange& change);

    // Drag and drop (SidebarViewControllerDrop.cpp): lists and folders
    // move within the sidebar; to-dos dropped on a list move there, on
    // Assigned, Starred, Today or Tomorrow they change that field. The
    // to-do drops register their undo; list and folder moves have none.
    void setUndoManager(kit::UndoManager* undo) { undo_ = undo; }
    void moveTasks(const QStringList& taskIDs, const QString& listID);
    void setDueOrAssign(const QStringList& taskIDs, SmartList smart);
    const SidebarNode* draggedNode(const QMimeData* data) const;
    bool canDrop(const ListRecord& list, const SidebarEdits::SidebarHome& home) const;
    void dropList(const ListRecord& list, const SidebarEdits::SidebarHome& home, const Placement& placement);

    // Renaming in place: starts on the row of `key`, trying again every
    // 50 ms on the model's clock while the row has not appeared.
    void beginRename(const QString& key, int retries);
    const std::optional<NameEdit>& renaming() const { return renaming_; }
    // Return, Tab and Escape of the rename field; true when handled.
    bool renameCommand(kit::FieldCommand command);

    kit::OutlineTable& outline() const { return *outline_; }
    SidebarCell* cellFor(const QString& key) const;
    const std::set<QString>& expandedFolders() const { return expanded_; }
    kit::ElidedLabel* profileLabel() const { return profileLabel_; }
    AvatarView* avatar() const { return avatar_; }
    QPushButton* newListButton() const { return newListButton_; }
    KeyCapButton* commandKey() const { return commandKey_; }
    KeyCapButton* helpKey() const { return helpKey_; }
    // How many times a row was filled since the pane was made.
    int cellConfigurations() const { return cellConfigurations_; }

    bool handles(const QString& selector) const override;
    void perform(const QString& selector, QAction* sender) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    // The user's name as the header shows it, read from the store.
    QString profileName() const;
    void styleChrome(const QString& name);
    bool themeChanged();
    void selectionMoved();
    void storeChanged();
    void restyle();
    // Rebuilds the tree from the counts kept.
    void showCounted();
    // A fresh count the counts want is read apart, one at a time, the
    // counts shown meanwhile (SidebarViewControllerCounts.cpp).
    void readWantedCount();
    void countArrived(const SidebarCounts::Request& request, std::optional<SidebarCounts::Fresh> fresh);
    SidebarTree::Inputs treeInputs() const;
    void setExpanded(const QString& key, bool open);
    void saveExpanded();
    void configureCell(SidebarCell& cell, const SidebarNode& node);
    void sendForRow(const QString& selector, const SidebarCell& cell);
    void endRename();
    // Stores the new name; a write that fails is alerted, after which the
    // field opens again with what was typed.
    void saveName(const SidebarNode& node, const QString& name, const NameEdit& edit, const QString& typed);
    void renameAgain(const NameEdit& edit, const QString& typed);
    // Runs a local edit: success nudges the sync, a refusal is logged and
    // shown nowhere.
    bool quietly(const QString& what, const std::function<void(SyncEngine&)>& edit);

    // The node an action's item stands for, as the tree holds it now; none
    // when the item carries something else or the row is gone.
    std::optional<SidebarNode> subjectNode(const QAction* sender) const;
    void newFolder();
    void newSharedFolder();
    void newListInFolder(const QAction* sender);
    void renameItem(const QAction* sender);
    void duplicateItem(const QAction* sender);
    void showListHistory(const QAction* sender);
    void shareItem(const QAction* sender);
    void shareList();
    void openInNewWindow(const QAction* sender);
    void placeInFolder(const QAction* sender);
    void moveToSharedFolder(const QAction* sender);
    void sharePrivateFolder(const QAction* sender);
    void deleteItem(const QAction* sender);
    void deleteFolder(const SidebarNode& node);
    void openSharing(const ShareTarget& target);
    bool ask(const QString& message, const QString& informative, const QString& button);
    void showFailure(const std::exception_ptr& error);
    static QCoro::Task<void> runDuplicate(QPointer<SidebarViewController> sidebar, std::shared_ptr<SyncEngine> engine,
                                          QString listID);
    static QCoro::Task<void> runMove(QPointer<SidebarViewController> sidebar, std::shared_ptr<SyncEngine> engine,
                                     std::shared_ptr<SyncCoordinator> coordinator, QString listID,
                                     std::optional<QString> sharedFolderID);
    static QCoro::Task<void> runShareFolder(QPointer<SidebarViewController> sidebar, std::shared_ptr<SyncEngine> engine,
                                            std::shared_ptr<SyncCoordinator> coordinator, QString folderID);

    // My memberships; failed reads count as none.
    std::optional<MembershipRecord> myListMembership(const QString& listID) const;
    std::optional<FolderMembershipRecord> myFolderMembership(const QString& folderID) const;
    std::vector<SidebarItem> sidebarItems() const;
    bool mayManage(const ListRecord& list) const;
    kit::ActionRouter& menuRouter();
    QAction* addMenuItem(QMenu& menu, const QString& title, const QString& selector, const QVariant& subject = {});
    void fillListMenu(QMenu& menu, const SidebarNode& node, const ListRecord& list);
    void fillMoveMenus(QMenu& menu, const ListRecord& list);
    void fillFolderMenu(QMenu& menu, const SidebarNode& node, const QString& sharedFolderID);
    void fillInvitationMenu(QMenu& menu, const SidebarNode::Invite& invite);

    QStringList children(const kit::OutlineTable& outline, const QString& parent) const override;
    bool isExpandable(const kit::OutlineTable& outline, const QString& item) const override;
    int heightOfItem(const kit::OutlineTable& outline, const QString& item) const override;
    QString identifierOfItem(const kit::OutlineTable& outline, const QString& item) const override;
    QWidget* makeItemWidget(kit::OutlineTable& outline, const QString& identifier) override;
    void configureItemWidget(kit::OutlineTable& outline, QWidget* widget, const QString& item, int level) override;
    bool shouldSelectItem(const kit::OutlineTable& outline, const QString& item) const override;
    void selectionDidChange(kit::OutlineTable& outline) override;
    void clickedItem(kit::OutlineTable& outline, const QString& item, Qt::KeyboardModifiers modifiers) override;
    void fillContextMenu(kit::OutlineTable& outline, QMenu& menu, const std::optional<QString>& item) override;
    QMimeData* dragData(kit::OutlineTable& outline, const QStringList& items) override;
    bool mayTakeDrag(const kit::OutlineTable& outline, const QMimeData* data) const override;
    Qt::DropAction validateDrop(kit::OutlineTable& outline, const QMimeData* data, bool fromThisOutline,
        kit::OutlineDrop& drop) override;
    bool acceptDrop(kit::OutlineTable& outline, const QMimeData* data, const kit::OutlineDrop& drop) override;
    kit::UndoManager* undoManager() const;
    static QCoro::Task<void> runDropList(QPointer<SidebarViewController> sidebar, std::shared_ptr<SyncEngine> engine,
        std::shared_ptr<SyncCoordinator> coordinator, QString listID, SidebarEdits::SidebarHome home, Placement placement);

    QPointer<AppModel> model_;
    QPointer<kit::ActionRouter> router_;
    kit::UndoManager* undo_ = nullptr;
    // Routes the context menu's items when no router was given.
    std::unique_ptr<kit::ActionRouter> ownRouter_;
    SharingOpener sharingOpener_;
    HistoryOpener historyOpener_;
    WindowOpener windowOpener_;
    kit::OutlineTable* outline_;
    QHBoxLayout* header_ = nullptr;
    kit::ElidedLabel* profileLabel_ = nullptr;
    AvatarView* avatar_ = nullptr;
    QPointer<QWidget> accessory_;
    QLabel* newListIcon_ = nullptr;
    QLabel* newListLabel_ = nullptr;
    QPushButton* newListButton_ = nullptr;
    KeyCapButton* commandKey_ = nullptr;
    KeyCapButton* helpKey_ = nullptr;

    // The look and name the header and footer were last styled with.
    QString chromeKey_;
    QString shownName_;
    QColor ground_;
    std::optional<Appearance> drawnAppearance_;
    std::optional<bool> drawnDark_;
    std::vector<SidebarNode> nodes_;
    // Points into nodes_: made again whenever nodes_ is.
    QHash<QString, const SidebarNode*> nodesByKey_;
    std::set<QString> expanded_;
    bool reloading_ = false;
    std::optional<Selection> revealed_;
    std::optional<NameEdit> renaming_;
    // A rebuild held back by the rename, caught up when it ends.
    bool heldBack_ = false;
    // What the last count saw of the records its change named.
    present::SeenRecords counted_;
    SidebarCounts counts_;
    bool countReading_ = false;
    int cellConfigurations_ = 0;
};

} // namespace tf::app
