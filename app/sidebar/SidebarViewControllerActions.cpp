// The sidebar's own actions: New List, the smart-list menu items, the A-Z
// sort, the account picture and the rule for adding lists to a folder.

#include "app/sidebar/SidebarViewController.h"

#include "app/shell/AppModel.h"
#include "core/model/rules/Roles.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/ActionRouter.h"

namespace tf::app {

// The edit runs to its end before this returns, so a caller may capture locals by reference and
// read them afterwards, as newList does with `made`. Only a std::exception becomes false; anything
// else thrown passes on to the caller.
bool SidebarViewController::quietly(const QString& what, const std::function<void(SyncEngine&)>& edit)
{
    SyncEngine& engine = model_->engine();
    try {
        edit(engine);
    } catch (const std::exception& error) {
        // The sidebar shows nothing for these; the store stays as it was.
        engine.log([&] { return QStringLiteral("sidebar: ") + what + QStringLiteral(" refused: ") + QString::fromUtf8(error.what()); });
        return false;
    }
    // Reached only once the edit has returned normally, and outside the try, so a failing nudge is
    // not logged as a refused edit.
    model_->coordinator().nudge();
    return true;
}

void SidebarViewController::newList()
{
    std::optional<QString> made;
    const bool created = quietly(QStringLiteral("new list"),
        [&](SyncEngine& engine) { made = engine.tasks().createList(tr("New List")).id; });
    // `made` is filled only when createList returned, so reading it below depends on this check.
    if (!created || !model_) {
        return;
    }
    model_->setSelection(Selection::list(*made));
    // The new row may not be in the tree yet: 20 retries 50 ms apart give it about a second.
    beginRename(QStringLiteral("list:") + *made, renameRetries);
}

void SidebarViewController::goToSmartList(int tag)
{
    // The order must follow the menu tags: tag 3 reads byTag[2], Today.
    static constexpr SmartList byTag[] = {SmartList::Assigned, SmartList::Starred, SmartList::Today, SmartList::Tomorrow};
    if (tag >= 1 && tag <= 4) {
        model_->setSelection(Selection::smart(byTag[tag - 1]));
        return;
    }
    if (tag != 0) {
        return;
    }
    // Tag 0 has no smart list: the Inbox is an ordinary list found by its flag. If the read fails
    // or no list has it, the selection stays.
    std::vector<ListRecord> lists;
    try {
        lists = model_->store().lists();
    } catch (const std::exception&) {
        return;
    }
    const auto inbox = std::find_if(lists.begin(), lists.end(), [](const ListRecord& l) { return l.isInbox; });
    if (inbox != lists.end()) {
        model_->setSelection(Selection::list(inbox->id));
    }
}

void SidebarViewController::sortListsAlphabetically()
{
    quietly(QStringLiteral("sort"), [](SyncEngine& engine) { engine.sidebar().sortSidebarAlphabetically(); });
}

void SidebarViewController::changeAvatar()
{
    model_->pickPicture(window());
}

bool SidebarViewController::canAddLists(const QString& sharedFolderID) const
{
    const std::optional<FolderMembershipRecord> mine = myFolderMembership(sharedFolderID);
    if (!mine) {
        return Roles::can(QString(), false, false, QStringLiteral("write_tasks"));
    }
    // A membership not yet accepted still passes its role, but with false for the accepted
    // argument.
    return Roles::can(mine->role, false, mine->status == QLatin1String("accepted"), QStringLiteral("write_tasks"));
}

} // namespace tf::app
