/*
 * Resolves script names against the store, menus, the router and the registered windows.
 * resolveSelection tries its sources in a fixed order and falls through to pending invitations,
 * while the menu functions scan a list of actions and ask ActionRouter for titles, tags and
 * selectors. Store reads are wrapped so that a TfError turns into no match instead of reaching the
 * caller.
 */
#include "app/automation/finders/ScriptFinders.h"

#include "app/automation/finders/ScriptLookups.h"
#include "app/automation/windows/WindowRegistry.h"
#include "app/page/PageDrop.h"
#include "core/model/records/FolderMembershipRecord.h"
#include "core/model/records/MembershipRecord.h"
#include "core/model/records/SharedFolderRecord.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/Responder.h"

#include <QAbstractButton>
#include <QAction>
#include <QMimeData>

namespace tf::app::ScriptFinders {

namespace {

// Any status other than this one counts as pending in the two searches below.
const QString accepted = QStringLiteral("accepted");

std::optional<Selection> pendingList(const QString& name, const Store& store)
{
    std::vector<MembershipRecord> memberships;
    // Two levels of catching: failing to read the memberships ends the search, while failing to
    // read one list inside the loop skips just that list.
    try {
        memberships = store.myMemberships();
    } catch (const TfError&) {
        return std::nullopt;
    }
    for (const MembershipRecord& membership : memberships) {
        if (membership.status == accepted) {
            continue;
        }
        try {
            const std::optional<ListRecord> list = store.fetch<ListRecord>(membership.listID);
            if (list && ScriptLookups::sameText(list->title, name)) {
                // A pending list is selected by the id of the list itself, unlike a pending
                // folder, which is selected by the id of its membership.
                return Selection::list(membership.listID);
            }
        } catch (const TfError&) {
            // An unreadable list is passed over.
        }
    }
    return std::nullopt;
}

std::optional<Selection> pendingFolder(const QString& name, const Store& store)
{
    std::vector<FolderMembershipRecord> memberships;
    try {
        memberships = store.myFolderMemberships();
    } catch (const TfError&) {
        return std::nullopt;
    }
    for (const FolderMembershipRecord& membership : memberships) {
        if (membership.status == accepted) {
            continue;
        }
        try {
            const std::optional<SharedFolderRecord> folder = store.fetch<SharedFolderRecord>(membership.sharedFolderID);
            if (folder && ScriptLookups::sameText(folder->title, name)) {
                // The selection carries the membership's id, not the shared folder's.
                return Selection::folderInvitation(membership.id);
            }
        } catch (const TfError&) {
            // An unreadable folder is passed over.
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Selection> resolveSelection(const QString& name, const Store& store)
{
    // Smart lists come first, so the name "today" gives the smart list even when a list is titled
    // "today".
    if (const std::optional<SmartList> smart = Store::smartListFromRawValue(name)) {
        return Selection::smart(*smart);
    }
    try {
        if (const std::optional<ListRecord> list = ScriptLookups::listNamed(name, store.lists())) {
            return Selection::list(list->id);
        }
    } catch (const TfError&) {
        // Unreadable lists: the invitations may still answer.
    }
    if (std::optional<Selection> invited = pendingList(name, store)) {
        return invited;
    }
    return pendingFolder(name, store);
}

std::optional<ListRecord> list(const QString& title, const Store& store)
{
    try {
        // Compares titles alone: unlike resolveSelection it knows no smart list names and does not
        // look at invitations.
        for (const ListRecord& list : store.lists()) {
            if (ScriptLookups::sameText(list.title, title)) {
                return list;
            }
        }
    } catch (const TfError&) {
        // Unreadable lists hold no match.
    }
    return std::nullopt;
}

std::optional<QAction*> menuItem(const QString& title, const QList<QAction*>& items)
{
    for (QAction* item : items) {
        if (item && ScriptLookups::sameText(kit::ActionRouter::title(item), title)) {
            return item;
        }
    }
    return std::nullopt;
}

std::optional<qsizetype> menuIndex(int tag, const QList<QAction*>& items)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The title test keeps separators out: with tag 3 on a separator at 3 and on "Later" at 5,
        // the answer is 5.
        if (items[i] && kit::ActionRouter::tag(items[i]) == tag && !kit::ActionRouter::title(items[i]).isEmpty()) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<qsizetype> menuIndex(const QString& title, const QList<QAction*>& items)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i] && ScriptLookups::sameText(kit::ActionRouter::title(items[i]), title)) {
            return i;
        }
    }
    return std::nullopt;
}

QStringList menuTitles(const QList<QAction*>& items)
{
    QStringList out;
    for (QAction* item : items) {
        if (item) {
            // A separator adds an empty title and so keeps its place, but a null item is dropped,
            // which shifts the titles after it.
            out << kit::ActionRouter::title(item);
        }
    }
    return out;
}

bool isMenuItemEnabled(QAction* item, kit::ActionRouter& router, QWidget* window)
{
    if (!item || item->isSeparator()) {
        return false;
    }
    const QString selector = kit::ActionRouter::selector(item);
    // Without a selector no responder has a say, so the action's own flag decides. With one, that
    // flag is not consulted: the target found from `window` validates the item.
    if (selector.isEmpty()) {
        return item->isEnabled();
    }
    kit::Responder* target = router.target(selector, window);
    return target && target->validate(item);
}

std::optional<bool> isEnabled(std::optional<QAction*> item, kit::ActionRouter& router, QWidget* window)
{
    // None means there is no item to ask about, false that there is one and it is off.
    if (!item) {
        return std::nullopt;
    }
    return isMenuItemEnabled(*item, router, window);
}

QWidget* visibleWindow(const QString& prefix)
{
    for (QWidget* window : WindowRegistry::shared().windows()) {
        // An empty prefix fits any title, so it gives the first visible window in the registry's
        // order.
        if (window->isVisible() && window->windowTitle().startsWith(prefix)) {
            return window;
        }
    }
    return nullptr;
}

QList<QWidget*> buttons(const QList<QWidget*>& among)
{
    QList<QWidget*> out;
    for (QWidget* view : among) {
        // Sorts out the widgets given and does not look into their children.
        if (qobject_cast<QAbstractButton*>(view)) {
            out << view;
        }
    }
    return out;
}

std::vector<std::unique_ptr<QMimeData>> pasteboardItems(const QStringList& texts)
{
    std::vector<std::unique_ptr<QMimeData>> out;
    for (const QString& text : texts) {
        auto item = std::make_unique<QMimeData>();
        // The text travels as UTF-8 bytes under the drag type, so a reader has to decode it the
        // same way.
        item->setData(PageDrop::tasksType, text.toUtf8());
        out.push_back(std::move(item));
    }
    return out;
}

} // namespace tf::app::ScriptFinders
