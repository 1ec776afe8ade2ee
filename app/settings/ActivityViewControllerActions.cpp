/*
 * Carries out what a click in the feed or its menus asks for: showing a to-do, folding an event,
 * marking the feed read, joining a list or folder, restoring a history entry. Row clicks arrive as
 * indexes into rows_, so open and join check the range and the row's kind first. A nudge of the
 * coordinator follows a successful write of the read mark or a folder join. The restore menu holds
 * entry ids rather than entries and looks the entry up again when triggered.
 */
#include "app/settings/ActivityViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/FolderInviteAccept.h"
#include "app/shell/ShowError.h"
#include "core/model/records/RecordTypes.h"
#include "core/net/DiagnosticLog.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QMenu>
#include <QToolButton>

namespace tf::app {

namespace {

// Runs to its end inside the call, as a QCoro task starts at once and nothing here awaits, so the
// engine reference need not outlast a suspension. A throw from acceptInvite is kept in the
// returned task.
QCoro::Task<void> acceptList(SyncEngine& engine, QString membershipID)
{
    engine.memberships().acceptInvite(membershipID);
    co_return;
}

// A store that cannot be read counts as not holding the list, so reveal then does nothing.
bool listStored(const Store& store, const QString& listID)
{
    try {
        return store.fetch<ListRecord>(listID).has_value();
    } catch (...) {
        return false;
    }
}

} // namespace

std::function<void(AppModel&)>& ActivityViewController::settingsOpener()
{
    static std::function<void(AppModel&)> opener;
    return opener;
}

ActivityViewController::ReportItemMaker& ActivityViewController::reportItemMaker()
{
    static ReportItemMaker maker;
    return maker;
}

void ActivityViewController::open(int row)
{
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    if (const auto* event = std::get_if<EventRow>(&rows_[static_cast<std::size_t>(row)])) {
        // Copied because reveal takes the ids by reference and changes the selection, during which
        // rows_ could be rebuilt.
        const ActivityFeed::Event shown = event->event;
        reveal(shown.listID, shown.taskID);
    }
}

void ActivityViewController::reveal(const std::optional<QString>& listID, const std::optional<QString>& taskID)
{
    if (!listID || !listStored(model_.store(), *listID)) {
        return;
    }
    model_.setSelection(Selection::list(*listID));
    if (taskID) {
        model_.setSelectedTaskIDs({*taskID});
    }
    // window() is the view itself when it has no parent; such a view is not closed here.
    if (paintsGround_ && window() != this) {
        window()->close();
    }
}

void ActivityViewController::toggleExpanded(const ActivityFeed::Event& event)
{
    const QString id = event.id();
    // remove tells whether the id was there: an expanded event folds, another one unfolds.
    if (!expanded_.remove(id)) {
        expanded_.insert(id);
    }
    reload();
}

void ActivityViewController::markAllRead()
{
    // UTC to the second, such as 2024-03-04T12:00:40Z.
    const QString now = model_.clock().now().toUTC().toString(Qt::ISODate);
    try {
        model_.engine().settings().setSetting(QStringLiteral("activity_read_at"), now);
        model_.coordinator().nudge();
    } catch (...) {
        // Marking read is a courtesy: a failure leaves the items unread.
    }
}

void ActivityViewController::join(int row)
{
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    const auto* invitation = std::get_if<InvitationRow>(&rows_[static_cast<std::size_t>(row)]);
    if (!invitation || !invitation->item.membershipID) {
        return;
    }
    const QString membershipID = *invitation->item.membershipID;
    // An invitation without a list id is treated as one to a folder. The dropped task runs on by
    // itself, as QCoro does not cancel a coroutine with its Task.
    if (!invitation->item.listID) {
        static_cast<void>(acceptFolder(QPointer<ActivityViewController>(this), membershipID));
        return;
    }
    // The list is selected whether or not the accept went through.
    model_.perform([membershipID](SyncEngine& engine) { return acceptList(engine, membershipID); },
        [self = QPointer<ActivityViewController>(this), listID = *invitation->item.listID] {
            if (self) {
                self->model_.setSelection(Selection::list(listID));
            }
        });
}

// Static, with the view held weakly, because the view can go while the accept is awaited; the
// shared pointers keep engine and coordinator alive meanwhile. A failed accept comes back as a
// value and is shown if there is a prompter; a throw is logged, as nobody awaits this task.
QCoro::Task<void> ActivityViewController::acceptFolder(QPointer<ActivityViewController> self, QString membershipID)
{
    try {
        const std::shared_ptr<SyncEngine> engine = self->model_.engine().shared_from_this();
        const std::shared_ptr<SyncCoordinator> coordinator = self->model_.coordinator().shared_from_this();
        QCoro::Task<FolderInviteAccept> accepted = acceptFolderInvite(engine, membershipID);
        const std::exception_ptr failure = (co_await std::move(accepted)).failure;
        if (!self) {
            co_return;
        }
        if (!failure) {
            coordinator->nudge();
        } else if (kit::Prompter* prompter = self->model_.prompter()) {
            showError(failure, *prompter, self->window());
        }
    } catch (...) {
        qWarning("joining a shared folder: %s", qUtf8Printable(DiagnosticLog::describe(std::current_exception())));
    }
}

void ActivityViewController::restore(const QString& entryID, bool wholeList)
{
    if (!history_ || !history_->restore) {
        return;
    }
    const auto entry = std::find_if(history_->entries.begin(), history_->entries.end(),
        [&](const HistoryEntry& candidate) { return candidate.id == entryID; });
    if (entry != history_->entries.end()) {
        const HistoryEntry chosen = *entry;
        history_->restore(chosen, wholeList);
    }
}

// Restoring one version depends on the entry, restoring the list on the history being a list's, so
// a list's unrestorable entry still gets the second item.
QMenu* ActivityViewController::restoreMenu(const ActivityFeed::Line& line, QWidget* parent)
{
    if (!history_ || !line.historyID) {
        return nullptr;
    }
    const auto entry = std::find_if(history_->entries.begin(), history_->entries.end(),
        [&](const HistoryEntry& candidate) { return candidate.id == *line.historyID; });
    if (entry == history_->entries.end()) {
        return nullptr;
    }
    auto* menu = new QMenu(parent);
    const QString id = entry->id;
    if (entry->restorable()) {
        QAction* item = menu->addAction(tr("Restore This Version"), this, [this, id] { restore(id, false); });
        item->setToolTip(tr("Put it back the way it was after this change."));
        item->setData(id);
    }
    if (history_->subject.kind == HistorySubject::Kind::list) {
        menu->addAction(tr("Restore List to Here\u2026"), this, [this, id] { restore(id, true); })->setData(id);
    }
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

QMenu* ActivityViewController::makeOptionsMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction(tr("Mark All as Read"), this, &ActivityViewController::markAllRead);
    QAction* settings = menu->addAction(tr("Notification Settings\u2026"), this, &ActivityViewController::openSettings);
    // Fixed when the menu is built; an opener set later shows in the next menu.
    settings->setEnabled(static_cast<bool>(settingsOpener()));
    return menu;
}

void ActivityViewController::showMenu()
{
    QMenu* menu = makeOptionsMenu();
    // popup returns at once, so the menu has to outlive this call and delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height() + 4)));
}

void ActivityViewController::openSettings()
{
    // Unlike reveal, this closes the window whether or not the feed paints its ground.
    if (window() != this) {
        window()->close();
    }
    if (settingsOpener()) {
        settingsOpener()(model_);
    }
}

} // namespace tf::app
