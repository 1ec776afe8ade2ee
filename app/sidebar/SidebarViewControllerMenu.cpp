// The sidebar's context menu: what a right click on a list, a folder, an
// invitation or the background offers, and the rules deciding it.

#include "app/sidebar/SidebarViewController.h"

#include "app/sharing/ClosureMenuItem.h"
#include "app/sharing/ReportMenuItem.h"
#include "app/sharing/ReportPromptForInvitation.h"
#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarMove.h"
#include "core/store/Store.h"

#include <QMenu>

namespace tf::app {

// A failed read gives the same answer as having no membership, so callers such as mayManage lean
// towards offering less.
std::optional<MembershipRecord> SidebarViewController::myListMembership(const QString& listID) const
{
    std::vector<MembershipRecord> memberships;
    try {
        memberships = model_->store().membershipsOfList(listID);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const QString me = model_->account().userID;
    for (const MembershipRecord& m : memberships) {
        if (m.userID == me) {
            return m;
        }
    }
    return std::nullopt;
}

std::optional<FolderMembershipRecord> SidebarViewController::myFolderMembership(const QString& folderID) const
{
    std::vector<FolderMembershipRecord> memberships;
    try {
        memberships = model_->store().membershipsOfFolder(folderID);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const QString me = model_->account().userID;
    for (const FolderMembershipRecord& m : memberships) {
        if (m.userID == me) {
            return m;
        }
    }
    return std::nullopt;
}

// An empty result can mean an empty sidebar or a failed read; callers can't tell which.
std::vector<SidebarItem> SidebarViewController::sidebarItems() const
{
    try {
        return model_->store().sidebar();
    } catch (const std::exception&) {
        return {};
    }
}

// Accepts an empty ID and answers false, so callers can pass a list's sharedFolderID without
// testing it first. A failed read also counts as not owning.
bool SidebarViewController::ownsSharedFolder(const std::optional<QString>& folderID) const
{
    if (!folderID) {
        return false;
    }
    std::vector<FolderMembershipRecord> memberships;
    try {
        memberships = model_->store().membershipsOfFolder(*folderID);
    } catch (const std::exception&) {
        return false;
    }
    const QString me = model_->account().userID;
    return std::any_of(memberships.begin(), memberships.end(), [&](const FolderMembershipRecord& m) {
        return m.userID == me && m.role == QLatin1String("owner");
    });
}

// Either ownership is enough: the list's own, or that of the shared folder holding it. This
// decides whether the shared folder moves are offered.
bool SidebarViewController::mayManage(const ListRecord& list) const
{
    const std::optional<MembershipRecord> mine = myListMembership(list.id);
    return (mine && mine->role == QLatin1String("owner")) || ownsSharedFolder(list.sharedFolderID);
}

// Gathers the memberships and leaves the decision to ListLeaving::choice. The two reads fail
// separately: if one throws, its vector stays empty and the choice is made from what the other
// returned.
std::optional<ListLeaving> SidebarViewController::leaveChoice(const ListRecord& list) const
{
    std::vector<MembershipRecord> listMemberships;
    std::vector<FolderMembershipRecord> folderMemberships;
    try {
        listMemberships = model_->store().membershipsOfList(list.id);
    } catch (const std::exception&) {
    }
    if (list.sharedFolderID) {
        try {
            folderMemberships = model_->store().membershipsOfFolder(*list.sharedFolderID);
        } catch (const std::exception&) {
        }
    }
    return ListLeaving::choice(model_->account().userID, list, listMemberships, folderMemberships);
}

// Uses the router handed to the sidebar if there is one. Otherwise it makes its own on first use
// and keeps it, so later menus share it.
kit::ActionRouter& SidebarViewController::menuRouter()
{
    if (router_) {
        return *router_;
    }
    if (!ownRouter_) {
        ownRouter_ = std::make_unique<kit::ActionRouter>();
        // Capturing this works because the sidebar owns the router and so the closure.
        ownRouter_->setKeyWindowProvider([this] { return window(); });
    }
    return *ownRouter_;
}

QAction* SidebarViewController::addMenuItem(QMenu& menu, const QString& title, const QString& selector,
                                            const QVariant& subject)
{
    QAction* item = menuRouter().addItem(&menu, title, selector);
    // Items about no particular row, such as New List, pass an invalid variant and get no
    // represented object.
    if (subject.isValid()) {
        kit::ActionRouter::setRepresentedObject(item, subject);
    }
    return item;
}

void SidebarViewController::fillMenu(QMenu& menu, const std::optional<SidebarNode>& node)
{
    // Cleared first because the menu may be filled more than once. A kind with no branch below,
    // such as a smart list or the inbox, leaves it empty.
    menu.clear();
    if (!node) {
        addMenuItem(menu, tr("New List"), QStringLiteral("newList:"));
        addMenuItem(menu, tr("New Folder"), QStringLiteral("newFolder:"));
        addMenuItem(menu, tr("New Shared Folder"), QStringLiteral("newSharedFolder:"));
        return;
    }
    if (const auto* list = std::get_if<SidebarNode::List>(&node->kind)) {
        fillListMenu(menu, *node, list->list);
    } else if (std::holds_alternative<SidebarNode::PrivateFolder>(node->kind)) {
        fillFolderMenu(menu, *node, QString());
    } else if (const auto* shared = std::get_if<SidebarNode::SharedFolder>(&node->kind)) {
        fillFolderMenu(menu, *node, shared->folder.id);
    } else if (const auto* invitation = std::get_if<SidebarNode::Invitation>(&node->kind)) {
        fillInvitationMenu(menu, invitation->invite);
    }
}

void SidebarViewController::fillListMenu(QMenu& menu, const SidebarNode& node, const ListRecord& list)
{
    // The whole node travels with each item, and subjectNode later takes only its key from it.
    const QVariant subject = QVariant::fromValue(node);
    addMenuItem(menu, tr("Open in New Window"), QStringLiteral("openInNewWindow:"), subject);
    menu.addSeparator();
    addMenuItem(menu, tr("Rename…"), QStringLiteral("renameItem:"), subject);
    addMenuItem(menu, tr("Duplicate"), QStringLiteral("duplicateItem:"), subject);
    addMenuItem(menu, tr("Show History…"), QStringLiteral("showListHistory:"), subject);
    addMenuItem(menu, tr("Share…"), QStringLiteral("shareItem:"), subject);
    menu.addSeparator();
    fillMoveMenus(menu, list);

    const std::optional<ListLeaving> leaving = leaveChoice(list);
    if (!leaving) {
        return;
    }
    menu.addSeparator();
    const QString title = leaving->kind == ListLeaving::Kind::LeaveList ? tr("Leave List…")
        : leaving->kind == ListLeaving::Kind::LeaveFolder                ? tr("Leave Folder…")
                                                                         : tr("Delete List…");
    addMenuItem(menu, title, QStringLiteral("deleteItem:"), subject);
}

void SidebarViewController::fillMoveMenus(QMenu& menu, const ListRecord& list)
{
    // The two vectors below hold pointers into items, so it must stay alive and unchanged until
    // the menus are built.
    const std::vector<SidebarItem> items = sidebarItems();
    std::vector<const PrivateFolderRecord*> privateFolders;
    std::vector<const SharedFolderRecord*> sharedFolders;
    for (const SidebarItem& item : items) {
        if (const auto* folder = std::get_if<SidebarItem::PrivateFolder>(&item.value)) {
            privateFolders.push_back(&folder->folder);
        } else if (const auto* shared = std::get_if<SidebarItem::SharedFolder>(&item.value)) {
            sharedFolders.push_back(&shared->folder);
        }
    }
    const auto move = [&](const std::optional<QString>& folderID) {
        return QVariant::fromValue(SidebarMove{list.id, folderID});
    };

    // Private folders are offered only for a list outside any shared folder.
    if (!list.sharedFolderID && !privateFolders.empty()) {
        QMenu* into = menu.addMenu(tr("Move to Folder"));
        for (const PrivateFolderRecord* folder : privateFolders) {
            addMenuItem(*into, folder->title, QStringLiteral("placeInFolder:"), move(folder->id));
        }
        // The private folder is recorded on the user's own membership, not on the list, so the way
        // out is shown only when that membership names one.
        const std::optional<MembershipRecord> mine = myListMembership(list.id);
        if (mine && mine->privateFolderID) {
            into->addSeparator();
            addMenuItem(*into, tr("Out of the Folder"), QStringLiteral("placeInFolder:"), move(std::nullopt));
        }
    }
    // The second half avoids an empty submenu. If the only shared folder is the one the list is
    // in, the loop skips it and just the way out remains; a list in none gets the folders without
    // a way out.
    if (mayManage(list) && (!sharedFolders.empty() || list.sharedFolderID)) {
        QMenu* into = menu.addMenu(tr("Move to Shared Folder"));
        for (const SharedFolderRecord* folder : sharedFolders) {
            if (folder->id != list.sharedFolderID) {
                addMenuItem(*into, folder->title, QStringLiteral("moveToSharedFolder:"), move(folder->id));
            }
        }
        if (list.sharedFolderID) {
            addMenuItem(*into, tr("Out of the Shared Folder"), QStringLiteral("moveToSharedFolder:"), move(std::nullopt));
        }
    }
}

// An empty sharedFolderID marks a private folder. That opens up New List without a canAddLists
// check and picks the sharing item that suits a private folder.
void SidebarViewController::fillFolderMenu(QMenu& menu, const SidebarNode& node, const QString& sharedFolderID)
{
    const QVariant subject = QVariant::fromValue(node);
    const bool shared = !sharedFolderID.isEmpty();
    if (!shared || canAddLists(sharedFolderID)) {
        addMenuItem(menu, tr("New List in Folder"), QStringLiteral("newListInFolder:"), subject);
        menu.addSeparator();
    }
    addMenuItem(menu, tr("Rename…"), QStringLiteral("renameItem:"), subject);
    if (shared) {
        addMenuItem(menu, tr("Share…"), QStringLiteral("shareItem:"), subject);
    } else {
        addMenuItem(menu, tr("Share Folder…"), QStringLiteral("sharePrivateFolder:"), subject);
    }
    menu.addSeparator();
    // Follows the same split as deleteFolder, so the title says what the click will do: private
    // folders and owned shared ones are deleted, others are left.
    const bool deletes = !shared || ownsSharedFolder(sharedFolderID);
    addMenuItem(menu, deletes ? tr("Delete Folder…") : tr("Leave Folder…"), QStringLiteral("deleteItem:"), subject);
}

void SidebarViewController::fillInvitationMenu(QMenu& menu, const SidebarNode::Invite& invite)
{
    const QString membershipID = invite.membershipID;
    QPointer<AppModel> model = model_;
    ClosureMenuItem* report = reportMenuItem(reportPrompt(membershipID, *model_), *model_,
        [model, membershipID] {
            if (model) {
                model->leaveSelection(membershipID);
            }
        },
        &menu);
    if (report) {
        menu.addAction(report);
    }
}

void SidebarViewController::fillContextMenu(kit::OutlineTable& outline, QMenu& menu, const std::optional<QString>& item)
{
    // The items are sent along the chain from the focus, which a right
    // click brings here as a click would.
    outline.table().setFocus(Qt::MouseFocusReason);
    const SidebarNode* clicked = item ? node(*item) : nullptr;
    // A key whose row has vanished is not the background: returning here keeps the New List and
    // New Folder items from appearing for it. Only a missing key asks for the background menu.
    if (item && !clicked) {
        return;
    }
    fillMenu(menu, clicked ? std::optional<SidebarNode>(*clicked) : std::nullopt);
}

} // namespace tf::app
