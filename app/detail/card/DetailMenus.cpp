/*
 * Builds the detail pane's plus and options menus from the to-do shown at that moment and pops
 * them up under a button. Small helpers make plain entries, sort link candidates into sections and
 * add the entries that depend on a to-do's files, kind and people. The entries call back into the
 * pane through a reference, and the menus are the pane's children, so they do not outlive it.
 * Reads of the store have an empty fallback, so a failed read leaves entries out.
 */
#include "app/detail/card/DetailMenus.h"

#include "app/detail/card/DetailText.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/AppModel.h"
#include "core/present/ForgivingRead.h"
#include "core/present/ItemLinkStore.h"
#include "core/present/LinkCandidates.h"
#include "kit/actions/ActionRouter.h"

#include <QCoreApplication>
#include <QMenu>

#include <algorithm>
#include <iterator>

namespace tf::app::detail {

namespace {

// Free functions have no class context for translation, so the context is named here. Changing it
// would cut the texts off from their translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("tf::app::detail::DetailMenus", text);
}

// The title goes through setTitle, since text given straight to addAction has its ampersands read
// as shortcut marks. An empty `run` makes a disabled entry, which serves for notes and attribution
// lines.
QAction* item(QMenu* menu, const QString& title, std::function<void()> run)
{
    QAction* action = menu->addAction(QString());
    kit::ActionRouter::setTitle(action, title);
    if (run) {
        // With the menu as context, the connection ends when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, menu, std::move(run));
    } else {
        action->setEnabled(false);
    }
    return action;
}

LinkCandidates candidates(const Store& store, const QString& taskID, bool otherLists)
{
    return present::orNeutral([&] { return present::linkCandidates(store, taskID, QString(), otherLists); },
                              LinkCandidates{});
}

// Adds the list's name when the candidate carries one, as in "Quarterly plan — Work". The inbox
// shows the translated word, not its stored title.
QString candidateTitle(const LinkCandidates::Candidate& candidate)
{
    if (!candidate.list) {
        return candidate.item.title;
    }
    const QString listName = candidate.list->isInbox ? tr("Inbox") : candidate.list->title;
    return candidate.item.title + QStringLiteral(" \u2014 ") + listName;
}

// The cap applies to one call, so own and other lists are cut separately: 55 own items and 3
// others show as 40 and 3.
void addCandidates(QMenu* menu, TaskDetailViewController& pane, const std::vector<LinkCandidates::Candidate>& items)
{
    const std::size_t count = std::min(items.size(), std::size_t{DetailMenus::candidateCap});
    for (std::size_t i = 0; i < count; ++i) {
        // The id is copied into the action because `items` is gone by the time somebody clicks.
        const QString id = items[i].item.id;
        QAction* action = item(menu, candidateTitle(items[i]), [&pane, id] { pane.linkItem(id); });
        kit::ActionRouter::setRepresentedObject(action, id);
    }
}

// The "Link an Item" submenu, or null when there is nothing to link.
QMenu* linkMenu(QMenu* parent, TaskDetailViewController& pane, const QString& taskID)
{
    // One read of every list: its own list's candidates come first, newest
    // first, as a read of that list alone gives them.
    const LinkCandidates all = candidates(pane.model()->store(), taskID, true);
    if (all.items.empty()) {
        return nullptr;
    }
    auto* menu = new QMenu(parent);
    // A private result stays one flat section, without the "Other lists" submenu and its note
    // about who can see what.
    if (all.isPrivate) {
        addCandidates(menu, pane, all.items);
        return menu;
    }
    std::vector<LinkCandidates::Candidate> own;
    std::vector<LinkCandidates::Candidate> others;
    // A candidate that carries a list belongs to another one. partition_copy keeps the order
    // inside both groups, so each stays newest first.
    std::partition_copy(all.items.begin(), all.items.end(), std::back_inserter(others), std::back_inserter(own),
                        [](const auto& c) { return c.list.has_value(); });
    addCandidates(menu, pane, own);
    if (others.empty()) {
        return menu;
    }
    if (!own.empty()) {
        menu->addSeparator();
    }
    QMenu* otherLists = menu->addMenu(QString());
    kit::ActionRouter::setTitle(otherLists->menuAction(), tr("Other lists"));
    // The empty function makes this note a disabled entry.
    item(otherLists, tr("People in this list who can't see the other list will see that there's a link, not what it's to."), {});
    otherLists->addSeparator();
    addCandidates(otherLists, pane, others);
    return menu;
}

void addAttribution(QMenu* menu, const TaskDetailViewController& pane, const TaskRecord& task)
{
    bool added = false;
    if (task.createdByID) {
        item(menu, tr("Created by ") + pane.model()->userName(task.createdByID), {});
        added = true;
    }
    // The flag is tested as well as the id, so a to-do that is open again gets no such line even
    // if the id is still stored.
    if (task.completed && task.completedByID) {
        item(menu, tr("Completed by ") + pane.model()->userName(task.completedByID), {});
        added = true;
    }
    if (added) {
        menu->addSeparator();
    }
}

// Empty when no kind is stored. addItemActions then offers neither the link entry nor "Turn Into
// To-do".
std::optional<TaskRecord::Kind> knownKind(const TaskRecord& task)
{
    return task.kindValue ? TaskRecord::kindFromRawValue(*task.kindValue) : std::nullopt;
}

void addItemActions(QMenu* menu, TaskDetailViewController& pane, const TaskRecord& task)
{
    const bool hasFiles = !present::orNeutral([&] { return pane.model()->store().files(task.id); },
                                              std::vector<FileRecord>{}).empty();
    const std::optional<TaskRecord::Kind> kind = knownKind(task);
    // Files win over kind: a link that also has files gets the file entries, and its "Open" opens
    // the first file rather than the address.
    if (hasFiles) {
        QAction* look = item(menu, tr("Quick Look"), [&pane] { pane.quickLookFiles(); });
        look->setShortcut(QKeySequence(Qt::Key_Space));
        item(menu, tr("Open"), [&pane] { pane.openFirstFile(); });
        item(menu, tr("Show in Finder"), [&pane] { pane.showInFinder(); });
    } else if (kind == TaskRecord::Kind::link) {
        item(menu, tr("Open"), [&pane] { pane.openLink(); });
    }
    if (kind && *kind != TaskRecord::Kind::todo) {
        item(menu, tr("Turn Into To-do"), [&pane] { pane.turnIntoTodo(); });
    }
}

} // namespace

QMenu* DetailMenus::plusMenu(TaskDetailViewController& pane)
{
    auto* menu = new QMenu(&pane);
    item(menu, tr("Attach Files\u2026"), [&pane] { pane.attachFile(); });
    if (pane.task()) {
        // The submenu is created as a child of `menu`. That is what frees it, because addMenu does
        // not take ownership of a menu passed in.
        if (QMenu* links = linkMenu(menu, pane, pane.task()->id)) {
            kit::ActionRouter::setTitle(links->menuAction(), tr("Link an Item"));
            menu->addMenu(links);
        }
    }
    menu->addSeparator();
    item(menu, tr("Subtask"), [&pane] { pane.startSubtask(); });
    item(menu, tr("Link\u2026"), [&pane] { pane.addLinkPrompt(); });
    return menu;
}

QMenu* DetailMenus::optionsMenu(TaskDetailViewController& pane, kit::ActionRouter* router)
{
    auto* menu = new QMenu(&pane);
    if (const std::optional<TaskRecord>& task = pane.task()) {
        addAttribution(menu, pane, *task);
        addItemActions(menu, pane, *task);
    }
    item(menu, tr("Copy Link"), [&pane] { pane.copyLink(); });
    item(menu, tr("History\u2026"), [&pane] { pane.showHistory(); });
    menu->addSeparator();
    QAction* remove = nullptr;
    if (router) {
        remove = router->addItem(menu, tr("Delete"), QStringLiteral("deleteTasks:"));
        // Whether "Delete" is enabled is settled here, as the menu is built, from the pane's
        // window at that moment.
        router->validate(remove, pane.window());
    } else {
        remove = item(menu, tr("Delete"), {});
    }
    tintAsDanger(remove, pane.model()->palette());
    return menu;
}

void DetailMenus::popUp(QMenu* menu, QWidget* anchor)
{
    // popup returns at once, so nobody is left waiting to delete the menu. For a button 28 px
    // high, the menu opens 32 px below the button's top.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
}

} // namespace tf::app::detail
