/*
 * Builds the list header's menus from the current selection and carries out several of the
 * commands picked in them. The selection becomes a subject, the subject becomes sections, and each
 * item in a section becomes either an action or a Sort By or Group By submenu. Actions carry a
 * selector string, and both their enabled state and their triggering go through the controller's
 * handles and validate. Menus are built anew at each opening, so their ticks show the state at
 * that moment. A failed read of memberships or of the sort order counts as nothing found and does
 * not stop the menu from opening.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/history/HistoryWindowController.h"
#include "app/shell/AppModel.h"
#include "app/shell/PaneHost.h"
#include "app/shell/ShowError.h"
#include "app/tasks/add/ChipMenuTitle.h"
#include "app/tasks/header/ListTextSharing.h"
#include "app/views/controls/GlassButton.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ForgivingRead.h"
#include "core/present/Grouping.h"
#include "core/store/ListSort.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/desktop/Symbols.h"

#include <QMenu>

namespace tf::app {

// Yields nothing when there is no selection, when the selection is neither a smart list nor a list
// (a search, for one), and when the list's record can't be read. Smart lists are answered first
// because they need nothing from the store.
std::optional<ListMenu::Subject> TaskListViewController::listMenuSubject() const
{
    const std::optional<Selection>& selection = model_->selection();
    if (!selection) {
        return std::nullopt;
    }
    if (const std::optional<SmartList> smart = selection->smartList()) {
        return ListMenu::Subject::smartList(*smart);
    }
    const std::optional<QString> listID = selection->kind() == Selection::Case::list ? selection->listID() : std::nullopt;
    if (!listID) {
        return std::nullopt;
    }
    const Store& store = model_->store();
    const std::optional<ListRecord> list
        = present::orNeutral([&] { return shownListRecord(*listID); }, std::optional<ListRecord>());
    if (!list) {
        return std::nullopt;
    }
    const std::vector<MembershipRecord> listMembers
        = present::orNeutral([&] { return store.membershipsOfList(list->id); }, std::vector<MembershipRecord>());
    // Stays empty for a list outside any shared folder. With one, the folder's members go into the
    // choice between deleting and leaving beside the list's own.
    std::vector<FolderMembershipRecord> folderMembers;
    if (list->sharedFolderID) {
        folderMembers = present::orNeutral(
            [&] { return store.membershipsOfFolder(*list->sharedFolderID); }, std::vector<FolderMembershipRecord>());
    }
    return ListMenu::Subject::list(
        list->isInbox, ListLeaving::choice(model_->account().userID, *list, listMembers, folderMembers));
}

std::vector<ListMenu::Section> TaskListViewController::listMenuItems() const
{
    const std::optional<ListMenu::Subject> subject = listMenuSubject();
    return subject ? ListMenu::sections(*subject) : std::vector<ListMenu::Section>();
}

} // namespace tf::app

namespace tf::app {

namespace {

// Maps an item to the command string that handles and perform are asked about, so a change here
// has to match the names they know. Sort By and Group By give an empty string: menuItem turns them
// into submenus before it would ask for a selector.
QString selectorOf(const ListMenu::Item& item)
{
    using Kind = ListMenu::Item::Kind;
    switch (item.kind) {
    case Kind::Leave:
        return QStringLiteral("deleteOrLeaveList:");
    case Kind::ShowHistory:
        return QStringLiteral("showCurrentListHistory");
    case Kind::Share:
        return QStringLiteral("shareCurrentList");
    case Kind::CopyAsText:
        return QStringLiteral("copyListAsText:");
    case Kind::ShareAsText:
        return QStringLiteral("shareListAsText:");
    case Kind::GroupBy:
    case Kind::SortBy:
        break;
    }
    return {};
}

} // namespace

QAction* TaskListViewController::addListMenuItem(QMenu& menu, const QString& title, const QString& selector)
{
    // Owned by the menu, so it goes when the menu goes. The selector and title are set before
    // validate is called below, since validate is given nothing but the item.
    auto* item = new QAction(&menu);
    kit::ActionRouter::setSelector(item, selector);
    kit::ActionRouter::setTitle(item, title);
    QPointer<TaskListViewController> self(this);
    // The item can be captured as a bare pointer because it is also the sender: the connection
    // ends with it.
    connect(item, &QAction::triggered, this, [self, item] {
        // Checked again: the store may have changed while the menu was open.
        const QString selector = kit::ActionRouter::selector(item);
        if (self && self->handles(selector) && self->validate(item)) {
            self->perform(selector, item);
        }
    });
    item->setEnabled(handles(selector) && validate(item));
    menu.addAction(item);
    return item;
}

// Returns the action that stands for the item in the given menu; for a submenu that is the
// submenu's own menuAction, not one of its choices.
QAction* TaskListViewController::menuItem(QMenu& menu, const ListMenu::Item& item)
{
    const QIcon icon = kit::Symbols::inkIcon(item.symbol());
    if (item.kind == ListMenu::Item::Kind::SortBy || item.kind == ListMenu::Item::Kind::GroupBy) {
        auto* sub = new QMenu(&menu);
        // Qt takes a single ampersand in a menu title as the mark of a shortcut letter, so the
        // title is escaped here. The router gets the plain title below, and listMenuFacts reads it
        // from there.
        sub->setTitle(escapedMnemonics(item.title()));
        sub->setIcon(icon);
        sub->setObjectName(item.kind == ListMenu::Item::Kind::SortBy ? QStringLiteral("sort-menu") : QStringLiteral("group-menu"));
        if (item.kind == ListMenu::Item::Kind::SortBy) {
            fillSortMenu(*sub);
        } else {
            fillGroupMenu(*sub);
        }
        menu.addMenu(sub);
        kit::ActionRouter::setTitle(sub->menuAction(), item.title());
        return sub->menuAction();
    }
    QAction* action = addListMenuItem(menu, item.title(), selectorOf(item));
    action->setIcon(icon);
    return action;
}

// Offers the sort choices and ticks the one in force. Without a selected list, inbox stays false
// and stored stays empty, and the choices are still built from these.
void TaskListViewController::fillSortMenu(QMenu& menu)
{
    const std::optional<Selection>& selection = model_->selection();
    const std::optional<QString> listID
        = selection && selection->kind() == Selection::Case::list ? selection->listID() : std::nullopt;
    const Store& store = model_->store();
    bool inbox = false;
    std::optional<QString> stored;
    if (listID) {
        inbox = present::orNeutral(
            [&] {
                const std::optional<ListRecord> list = store.fetch<ListRecord>(*listID);
                return list && list->isInbox;
            },
            false);
        // A list with no stored sort and a read that failed look the same from here on:
        // checkedSort then has only the inbox flag to go by.
        stored = present::orNeutral(
            [&]() -> std::optional<QString> {
                const std::optional<ListSort> sort = store.listSort(*listID);
                return sort ? std::optional<QString>(sort->sort) : std::nullopt;
            },
            std::optional<QString>());
    }
    const QString current = ListMenu::checkedSort(stored, inbox);
    for (const ListMenu::SortChoice& choice : ListMenu::sortChoices(inbox)) {
        QAction* item = addListMenuItem(menu, choice.title, QStringLiteral("setSort:"));
        kit::ActionRouter::setRepresentedObject(item, choice.value);
        item->setCheckable(true);
        item->setChecked(choice.value == current);
        // Worked out a second time because addListMenuItem validated the item before it had its
        // represented object, which tells one sort choice from another.
        item->setEnabled(handles(QStringLiteral("setSort:")) && validate(item));
    }
}

void TaskListViewController::fillGroupMenu(QMenu& menu)
{
    // A grouping is stored under the selection's key. Without a key pickGrouping would drop the
    // choice, so the submenu stays empty.
    if (!model_->selectionKey()) {
        return;
    }
    const std::optional<Selection>& selection = model_->selection();
    const Grouping current = model_->grouping();
    for (const Grouping grouping : Grouping::choices(selection ? selection->smartList() : std::nullopt)) {
        QAction* item = addListMenuItem(menu, grouping.label(), QStringLiteral("pickGrouping:"));
        // pickGrouping reads this raw value back from the action and turns it into a Grouping
        // again, so it has to stay a string.
        kit::ActionRouter::setRepresentedObject(item, grouping.rawValue());
        item->setCheckable(true);
        item->setChecked(grouping == current);
    }
}

// The menu is a child of the controller, but each caller ends its life sooner: showListMenu by
// deleting it on close, listMenuFacts by a unique_ptr. Separators go between sections only, so
// three sections get two.
QMenu* TaskListViewController::makeListMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("list-menu"));
    bool first = true;
    for (const ListMenu::Section& section : listMenuItems()) {
        if (!first) {
            menu->addSeparator();
        }
        first = false;
        for (const ListMenu::Item& item : section) {
            menuItem(*menu, item);
        }
    }
    return menu;
}

void TaskListViewController::showListMenu(QWidget* sender)
{
    HistoryWindowController::closeAttachedPopover();
    // A null sender falls back to the header's menu button as the place to open under.
    QWidget* under = sender ? sender : menuButton_;
    QMenu* menu = makeListMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    openListMenu_ = menu;
    // popup returns at once, unlike exec, so the caller goes on while the menu is open. The menu's
    // corner goes 4 pixels below the widget: under one 28 high it is at (0, 32) in that widget's
    // coordinates.
    menu->popup(under->mapToGlobal(QPoint(0, under->height() + 4)));
}

// Null before the first opening and again once the closed menu is deleted. Qt deletes it from the
// event loop, so just after closing this can still return the closed menu.
QMenu* TaskListViewController::openListMenu() const
{
    return openListMenu_.data();
}

// Describes the menu as text without showing it: a dash for a separator, a title for an item, and
// title>choice for each entry of a submenu, with a tick mark after a checked one. A choice Name
// ticked under Sort By would read "Sort By>Name ✓". A hidden menu button gives an empty list.
QStringList TaskListViewController::listMenuFacts()
{
    if (menuButton_->isHidden()) {
        return {};
    }
    const std::unique_ptr<QMenu> menu(makeListMenu());
    QStringList facts;
    for (const QAction* item : menu->actions()) {
        if (item->isSeparator()) {
            facts << QStringLiteral("-");
            continue;
        }
        const QString title = kit::ActionRouter::title(item);
        facts << title;
        if (!item->menu()) {
            continue;
        }
        for (const QAction* choice : item->menu()->actions()) {
            facts << title + QLatin1Char('>') + kit::ActionRouter::title(choice)
                    + (choice->isChecked() ? QStringLiteral(" \u2713") : QString());
        }
    }
    return facts;
}

// Opens the share menu for the selected list and returns it, or returns null when no list is
// selected or there is no text to share. The menu deletes itself on close, so callers must not
// keep the pointer past that.
QMenu* TaskListViewController::shareListAsText()
{
    const std::optional<Selection>& selection = model_->selection();
    const std::optional<QString> listID
        = selection && selection->kind() == Selection::Case::list ? selection->listID() : std::nullopt;
    if (!listID) {
        return nullptr;
    }
    const std::optional<QString> text
        = present::orFailed([&] { return model_->store().listAsText(*listID, false); });
    if (!text || text->isEmpty()) {
        return nullptr;
    }
    // An error may be reported after the pane or its window has gone, so the callback holds
    // guarded pointers to the model and window and does not capture the controller.
    QPointer<AppModel> model = model_;
    QPointer<QWidget> window(this->window());
    // The text's first line serves as the title: from "Home", a line break and "Milk" it takes
    // "Home". The whole text, first line included, is what gets shared.
    QMenu* menu = ListTextSharing::makeMenu(this, text->section(QLatin1Char('\n'), 0, 0), *text,
        [model, window](std::exception_ptr error) {
            if (model && model->prompter()) {
                showError(error, *model->prompter(), window);
            }
        });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    openShareMenu_ = menu;
    menu->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height() + 4)));
    return menu;
}

QMenu* TaskListViewController::openShareMenu() const
{
    return openShareMenu_.data();
}

// Stores the picked grouping under the selection's key. Anything but a list or smart list is
// ignored, and so is a sender whose value is not a string or names no known grouping.
void TaskListViewController::pickGrouping(const QAction* sender)
{
    const std::optional<QString> key = model_->selectionKey();
    const std::optional<Selection>& selection = model_->selection();
    if (!key || !selection
        || (selection->kind() != Selection::Case::list && selection->kind() != Selection::Case::smart)) {
        return;
    }
    const QVariant value = kit::ActionRouter::representedObject(sender);
    if (value.typeId() != QMetaType::QString) {
        return;
    }
    const std::optional<Grouping> grouping = Grouping::fromRawValue(value.toString());
    if (!grouping) {
        return;
    }
    // The whole map is copied, changed and set again, which keeps the groupings of the other
    // selections.
    std::map<QString, Grouping> groupings = model_->groupings();
    groupings.insert_or_assign(*key, *grouping);
    model_->setGroupings(groupings);
}

// Reads the record afresh and leaves the deleting or leaving to the window's PaneHost. If the list
// can't be read or the window has no host, nothing happens.
void TaskListViewController::deleteOrLeaveList()
{
    const std::optional<Selection>& selection = model_->selection();
    if (!selection || selection->kind() != Selection::Case::list || !selection->listID()) {
        return;
    }
    const std::optional<ListRecord> list = present::orNeutral(
        [&] { return model_->store().fetch<ListRecord>(*selection->listID()); }, std::optional<ListRecord>());
    PaneHost* host = PaneHost::of(window());
    if (list && host) {
        host->deleteOrLeaveList(*list);
    }
}

} // namespace tf::app
