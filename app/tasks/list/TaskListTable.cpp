/*
 * Serves the table its rows and turns its clicks, menus and named actions into calls on the pane.
 * For a row the table gets an identifier, a widget made for that identifier and then a call to
 * configure it, so identifierOfRow, makeRowWidget and configureRowWidget must agree on which
 * widget belongs to which kind. All of them read drawn_, where a row may still be bare until its
 * facts are read. Selection goes from the table to the model, and selectors go through handles,
 * validate and perform. The pending invitation of the current selection is read here too.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/ThemeColor.h"
#include "app/tasks/cells/CompletedToggleCell.h"
#include "app/tasks/cells/EmptyStateCell.h"
#include "app/tasks/cells/InvitationCard.h"
#include "app/tasks/cells/RowCellColors.h"
#include "app/tasks/cells/SectionHeaderCell.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/commands/TaskActions.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/controls/GlassButton.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"

#include <QSettings>

#include <algorithm>

namespace tf::app {

namespace {

const QString showCompletedKey = QStringLiteral("showCompleted");

} // namespace

// During a reload the first answer is kept, so that repeated questions cost one read and get the
// same reply. It is tied to the selection it was read for, and an answer of "no invitation" is
// kept as well. Outside a reload each call reads the store.
std::optional<TaskListInvitation> TaskListViewController::pendingInvitation() const
{
    const auto& selection = model_->selection();
    if (reloading_ && invitationRead_ && invitationRead_->selection == selection) {
        return invitationRead_->invitation;
    }
    std::optional<Invitation> invitation = readInvitation();
    if (reloading_) {
        invitationRead_ = InvitationRead{selection, invitation};
    }
    return invitation;
}

std::optional<TaskListInvitation> TaskListViewController::readInvitation() const
{
    const auto& selection = model_->selection();
    if (!selection) {
        return std::nullopt;
    }
    const Store& store = model_->store();
    // Any status other than "accepted" counts as pending, an unknown one included.
    const auto pending = [](const auto& membership) { return membership.status != QStringLiteral("accepted"); };
    if (selection->kind() == Selection::Case::folderInvitation) {
        // A failed read falls back to the empty vector and so looks like no invitation, not like
        // an error.
        const auto folders = present::orNeutral([&] { return store.myFolderMemberships(); }, std::vector<FolderMembershipRecord>());
        const auto found = std::find_if(folders.begin(), folders.end(),
            [&](const auto& m) { return m.id == selection->text() && pending(m); });
        if (found != folders.end()) {
            // The last value is what the card knows as isFolder; the branch for lists below passes
            // false.
            return Invitation{found->id, model_->userName(found->invitedByID), found->role, true};
        }
    } else if (const std::optional<QString> listID = selection->listID()) {
        const std::optional<MembershipRecord> found = present::orNeutral(
            [&] { return store.myPendingMembership(*listID); }, std::optional<MembershipRecord>());
        if (found) {
            return Invitation{found->id, model_->userName(found->invitedByID), found->role, false};
        }
    }
    return std::nullopt;
}

// The rows as they stand, bare ones included, for callers that need only kinds, titles or ids. The
// empty vector is static because a reference to it is returned.
const std::vector<TaskListRow>& TaskListViewController::rowsAsMade() const
{
    static const std::vector<Row> none;
    return drawn_ ? *drawn_ : none;
}

// Reads the facts of every row first, which takes long for a long list. Code that runs on each
// click or paint should use rowsAsMade or read around one row.
const std::vector<TaskListRow>& TaskListViewController::drawnRows() const
{
    if (drawn_) {
        readFacts(*drawn_, 0, drawn_->size());
    }
    return rowsAsMade();
}

bool TaskListViewController::showCompleted() const
{
    return model_->defaults().value(showCompletedKey, false).toBool();
}

void TaskListViewController::toggleShowCompleted()
{
    model_->defaults().setValue(showCompletedKey, !showCompleted());
    reload();
}

// One unstarred to-do is enough to star them all: with A starred and B not, the first call stars
// both and the next unstars both. Ids the model no longer knows are dropped, and if none is left
// nothing is written.
void TaskListViewController::toggleStarOfSelection()
{
    QStringList ids;
    bool allStarred = true;
    for (const QString& id : model_->selectedTaskIDs()) {
        if (const std::optional<TaskRecord> task = model_->task(id)) {
            ids.append(task->id);
            allStarred = allStarred && task->starred;
        }
    }
    if (!ids.isEmpty()) {
        model_->setStarred(ids, !allStarred);
    }
}

// The row only tells whether the toggle was hit. The to-do that opens is the model's single
// selected one, so with two selected nothing opens.
void TaskListViewController::doubleClicked(int row)
{
    const std::vector<Row>& rows = rowsAsMade();
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return;
    }
    if (rows[static_cast<std::size_t>(row)].kind() == Row::Kind::completedToggle) {
        toggleShowCompleted();
        return;
    }
    if (model_->selectedTaskIDs().size() == 1 && detailOpener_) {
        detailOpener_(model_->selectedTaskIDs().front());
    }
}

void TaskListViewController::setMenuRingID(std::optional<QString> taskID)
{
    if (taskID == menuRingID_) {
        return;
    }
    menuRingID_ = std::move(taskID);
    // Only rows that have a widget now are repainted. Those scrolled in later get their ring from
    // menuRingID_ in configureRowWidget.
    for (const auto& [row, widget] : table_->liveRows()) {
        if (auto* card = qobject_cast<TaskRowView*>(widget)) {
            card->setMenuTarget(menuRingID_ && card->cell()->content().task.id == *menuRingID_);
        }
    }
}

// The font function holds its own copy of the palette, so a cell may call it after the model's
// palette has changed.
RowCellColors TaskListViewController::cellColors()
{
    const Palette& palette = model_->palette();
    return RowCellColors{themeColor(palette.colors.fgPrimary), themeColor(palette.colors.fgSecondary),
        themeColor(palette.colors.buttons), [palette](double size, QFont::Weight weight) { return palette.font(size, weight); }};
}

int TaskListViewController::numberOfRows(const kit::RowTable&) const
{
    return drawn_ ? static_cast<int>(drawn_->size()) : 0;
}

// Relies on drawn_ being set and on the row lying below numberOfRows; neither is checked here, nor
// in the next methods that index drawn_ directly.
int TaskListViewController::heightOfRow(const kit::RowTable&, int row) const
{
    return (*drawn_)[static_cast<std::size_t>(row)].height();
}

QString TaskListViewController::identifierOfRow(const kit::RowTable&, int row) const
{
    switch ((*drawn_)[static_cast<std::size_t>(row)].kind()) {
    case Row::Kind::task:
        return TaskCell::identifier;
    case Row::Kind::completedToggle:
        return CompletedToggleCell::identifier;
    case Row::Kind::empty:
        return EmptyStateCell::identifier;
    case Row::Kind::header:
        return SectionHeaderCell::identifier;
    case Row::Kind::invitation:
        return InvitationCard::identifier;
    }
    return {};
}

QWidget* TaskListViewController::makeRowWidget(kit::RowTable&, const QString& identifier)
{
    // The callbacks below belong to widgets and may be called when the pane is gone; the QPointer
    // is null by then.
    QPointer<TaskListViewController> self(this);
    if (identifier == TaskCell::identifier) {
        return new TaskRowView(*model_);
    }
    if (identifier == CompletedToggleCell::identifier) {
        return new CompletedToggleCell([self] {
            if (self) {
                self->toggleShowCompleted();
            }
        });
    }
    if (identifier == EmptyStateCell::identifier) {
        return new EmptyStateCell;
    }
    if (identifier == SectionHeaderCell::identifier) {
        return new SectionHeaderCell;
    }
    // Whatever identifier was not matched above ends here, so a new kind of row needs its own
    // branch before this line.
    return new InvitationCard([self](const QString& action) {
        if (self) {
            self->sendAction(action);
        }
    });
}

void TaskListViewController::configureRowWidget(kit::RowTable&, QWidget* widget, int row)
{
    // Has to come before the reference below is taken, because it fills in rows of drawn_.
    readFactsAround(row);
    const Row& value = (*drawn_)[static_cast<std::size_t>(row)];
    const RowCellColors colors = cellColors();
    if (const TaskRowContent* content = value.content()) {
        const Palette& palette = model_->palette();
        // The static casts in this method are sound only while a row with content is of the kind
        // task, since the widget was chosen by identifierOfRow and not by what the row holds.
        auto* card = static_cast<TaskRowView*>(widget);
        card->setLook({themeColor(palette.colors.bgRaised), themeColor(palette.colors.rowDone),
            themeColor(palette.colors.bgSelected), themeColor(palette.colors.buttons)});
        card->setCompleted(content->task.completed);
        // Set to false as well as true, because the widget may have shown another row before this
        // one.
        card->setMenuTarget(menuRingID_ && *menuRingID_ == content->task.id);
        card->cell()->configure(*content);
    } else if (const Row::CompletedToggle* toggle = value.toggle()) {
        static_cast<CompletedToggleCell*>(widget)->configure(toggle->shown, colors);
    } else if (const QString* text = value.emptyText()) {
        static_cast<EmptyStateCell*>(widget)->configure(*text, colors);
    } else if (const Row::Header* header = value.sectionHeader()) {
        static_cast<SectionHeaderCell*>(widget)->configure(header->title, header->owner, colors);
    } else if (const Invitation* invitation = value.pendingInvitation()) {
        static_cast<InvitationCard*>(widget)->configure(*invitation, colors);
    }
}

// A bare row already has its title, so no facts are read for it. Rows without a to-do give an
// empty name.
QString TaskListViewController::accessibleNameOfRow(const kit::RowTable&, int row) const
{
    const TaskRowContent* content = (*drawn_)[static_cast<std::size_t>(row)].content();
    return content ? content->task.title : QString();
}

// Unlike its neighbours this one checks drawn_ and the range itself, so it can be asked about row
// -1.
bool TaskListViewController::shouldSelectRow(const kit::RowTable&, int row) const
{
    return drawn_ && row >= 0 && row < static_cast<int>(drawn_->size()) && (*drawn_)[static_cast<std::size_t>(row)].selectable();
}

void TaskListViewController::selectionDidChange(kit::RowTable& table)
{
    // While the pane itself is setting the table's selection, nothing is written back; otherwise
    // model and table would keep answering each other.
    if (applyingSelection_) {
        return;
    }
    // The picked keys are rebuilt before the model is told, because the model's
    // taskSelectionDidChange leads straight back into this pane. Headers and other rows without
    // content leave no key.
    pickedRowKeys_.clear();
    const std::vector<Row>& rows = rowsAsMade();
    for (int row : table.selectedRows()) {
        if (row < static_cast<int>(rows.size())) {
            if (const TaskRowContent* content = rows[static_cast<std::size_t>(row)].content()) {
                pickedRowKeys_.insert(content->rowKey());
            }
        }
    }
    model_->setSelectedTaskIDs(tableSelectedTaskIDs());
}

void TaskListViewController::doubleClickedRow(kit::RowTable&, int row)
{
    doubleClicked(row);
}

void TaskListViewController::fillContextMenu(kit::RowTable&, QMenu& menu, int row)
{
    // The items are validated along the chain from the focus, which a right
    // click brings here as a click would.
    table_->setFocus(Qt::MouseFocusReason);
    actions_->menuNeedsUpdate(menu, row);
}

// Has to name the same selectors as perform. One listed only here would be claimed and then do
// nothing. The comparison is exact, so the colon at the end counts: "addTask" and "newTask:" are
// both right as written.
bool TaskListViewController::handles(const QString& selector) const
{
    return selector == QStringLiteral("toggleShowCompleted:") || selector == QStringLiteral("addTask")
        || selector == QStringLiteral("newTask:") || selector == QStringLiteral("showAddMenu:")
        || selector == QStringLiteral("newPage:") || selector == QStringLiteral("shareCurrentList")
        || selector == QStringLiteral("showListMenu:") || selector == QStringLiteral("pickGrouping:")
        || selector == QStringLiteral("deleteOrLeaveList:") || selector == QStringLiteral("acceptInvitation")
        || selector == QStringLiteral("declineInvitation") || selector == QStringLiteral("reportInvitation")
        || selector == QStringLiteral("showCurrentListHistory") || selector == QStringLiteral("shareListAsText:")
        || actions_->handles(selector);
}

// Two of the pane's own selectors have a condition of their own; everything else, a null item
// included, is left to actions_.
bool TaskListViewController::validate(QAction* item)
{
    if (item && kit::ActionRouter::selector(item) == QStringLiteral("newPage:")) {
        return pageAllowed();
    }
    if (item && kit::ActionRouter::selector(item) == QStringLiteral("showCurrentListHistory")) {
        return static_cast<bool>(listHistoryOpener_);
    }
    return actions_->validate(item);
}

void TaskListViewController::perform(const QString& selector, QAction* sender)
{
    // The to-do actions are asked first, so a selector that both sides knew would go to them and
    // never reach the chain below.
    if (actions_->handles(selector)) {
        actions_->perform(selector, sender);
    } else if (selector == QStringLiteral("toggleShowCompleted:")) {
        toggleShowCompleted();
    } else if (selector == QStringLiteral("addTask")) {
        addTask();
    } else if (selector == QStringLiteral("newTask:")) {
        newTask();
    } else if (selector == QStringLiteral("showAddMenu:")) {
        showAddMenu();
    } else if (selector == QStringLiteral("newPage:")) {
        newPage();
    } else if (selector == QStringLiteral("shareCurrentList")) {
        shareCurrentList();
    } else if (selector == QStringLiteral("showListMenu:")) {
        showListMenu(menuButton_);
    } else if (selector == QStringLiteral("pickGrouping:")) {
        pickGrouping(sender);
    } else if (selector == QStringLiteral("deleteOrLeaveList:")) {
        deleteOrLeaveList();
    } else if (selector == QStringLiteral("acceptInvitation")) {
        acceptInvitation();
    } else if (selector == QStringLiteral("declineInvitation")) {
        declineInvitation();
    } else if (selector == QStringLiteral("reportInvitation")) {
        reportInvitation();
    } else if (selector == QStringLiteral("showCurrentListHistory")) {
        showCurrentListHistory();
    } else if (selector == QStringLiteral("shareListAsText:")) {
        shareListAsText();
    }
}

} // namespace tf::app
