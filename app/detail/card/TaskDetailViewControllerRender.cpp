#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/DetailRibbon.h"
#include "app/detail/card/DetailText.h"
#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/FlippedStackView.h"
#include "app/detail/previews/ItemPreview.h"
#include "app/detail/related/RelatedView.h"
#include "app/page/PageEditor.h"
#include "app/preview/PreviewPanel.h"
#include "app/preview/QuickLooker.h"
#include "app/shell/AppModel.h"
#include "app/shell/ThemeColor.h"
#include "app/views/Hashtags.h"
#include "app/views/controls/HoverImageButton.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/views/people/ChipButton.h"
#include "core/present/AgentStore.h"
#include "core/present/DueLabel.h"
#include "core/present/ForgivingRead.h"
#include "core/present/ReminderRule.h"
#include "core/present/StorePresent.h"
#include "core/present/TaskRowState.h"
#include "core/store/Store.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

namespace tf::app {

using namespace detail;

namespace {

QString tapTip(CompletionTap tap)
{
    switch (tap) {
    case CompletionTap::complete:
        return QStringLiteral("Complete");
    case CompletionTap::cancel:
        return QStringLiteral("Undo Complete");
    case CompletionTap::reopen:
        return QStringLiteral("Reopen");
    case CompletionTap::notATodo:
        break;
    }
    return {};
}

std::optional<QString> firstID(const QStringList& ids)
{
    return ids.isEmpty() ? std::nullopt : std::optional<QString>(ids.front());
}

} // namespace

void TaskDetailViewController::observe()
{
    connect(model_, &AppModel::storeDidChange, this, &TaskDetailViewController::storeChanged);
    connect(model_, &AppModel::pendingCompletionsDidChange, this, &TaskDetailViewController::reload);
    connect(model_, &AppModel::taskSelectionDidChange, this, &TaskDetailViewController::selectionChanged);
    connect(model_, &AppModel::editTaskTitle, this, [this] {
        if (hooks.editTitle) {
            hooks.editTitle();
        }
    });
}

void TaskDetailViewController::storeChanged()
{
    if (model_ && task_ && givesShownToDoBack(model_->lastChange())) {
        return;
    }
    reload();
}

// The server's answer to a push gives the shown to-do back with a new
// revision and time alone, naming its list and memberships as they were (a
// walk names them without it): nothing the pane draws changed. A star moves
// the to-do's place and the star alone: the star is drawn again, the page
// and the rest stay.
bool TaskDetailViewController::givesShownToDoBack(const StoreChange& change)
{
    const auto tasks = change.ids.find(EntityType::Case::task);
    const bool namesShown = tasks != change.ids.end() && tasks->second == QSet<QString>{task_->id};
    if (tasks != change.ids.end() && !namesShown) {
        return false;
    }
    StoreChange around = change;
    around.ids.erase(EntityType::Case::task);
    // A change naming nothing stands for any change.
    if (!namesShown && around.ids.empty()) {
        return false;
    }
    const QString today = Store::localDate(model_->clock().now(), 0);
    if (!around.ids.empty() && !seenAround_.unchanged(around, model_->store(), today)) {
        return false;
    }
    if (!namesShown) {
        return true;
    }
    const std::optional<std::optional<TaskRecord>> read
        = present::orFailed([&] { return model_->store().fetch<TaskRecord>(task_->id); });
    if (!read || !*read) {
        return false;
    }
    TaskRecord stored = **read;
    stored.revision = task_->revision;
    stored.updatedAt = task_->updatedAt;
    stored.starred = task_->starred;
    stored.position = task_->position;
    if (!(stored == *task_)) {
        return false;
    }
    const bool starMoved = (*read)->starred != task_->starred;
    task_ = **read;
    if (starMoved) {
        drawStar(*task_, model_->palette(), model_->clock().now());
        emit reloaded();
    }
    return true;
}

void TaskDetailViewController::selectionChanged()
{
    if (!model_) {
        return;
    }
    const std::optional<QString> newID = firstID(model_->selectedTaskIDs());
    const std::optional<QString> shownID = task_ ? std::optional<QString>(task_->id) : std::nullopt;
    if (newID == shownID) {
        reload();
        return;
    }
    if (titleField_->isEditing()) {
        titleField_->clearFocus();
    }
    closePageEditor();
    itemPreview_->stopVideo();
    shownComments_.clear();
    task_.reset();
    // At the top before the redraw, so the new thread is made for the
    // first screenful, not for where the left one was scrolled to.
    scrollTo(0, false);
    reload();
    relayout();
    content_->relayout();
}

void TaskDetailViewController::reload()
{
    if (!model_ || model_->selectedTaskIDs().size() != 1) {
        return;
    }
    const QString id = model_->selectedTaskIDs().front();
    Store& store = model_->store();
    const std::optional<std::optional<TaskRecord>> read = present::orFailed([&] { return store.fetch<TaskRecord>(id); });
    if (!read || !*read) {
        return;
    }
    task_ = **read;
    const TaskRecord& task = *task_;
    const Palette palette = model_->palette();
    const QDateTime now = model_->clock().now();

    drawCheckbox(task, now);
    sendComment_->setEnabled(hasSendableText(commentField_->toPlainText()));
    applyThemeIfChanged(palette);
    if (!titleField_->isEditing()) {
        showTitle(titleToShow(task));
    }
    drawStar(task, palette, now);
    relatedView_->refill(task.id, palette);
    const bool isTodo = task.kind() == TaskRecord::Kind::todo;
    check_->setVisible(isTodo);
    if (const int left = isTodo ? 50 : 18; left != titleLeft_) {
        titleLeft_ = left;
        relayout();
    }
    const std::optional<FileRecord> file =
        present::orFailed([&] { return store.ownFile(task); }).value_or(std::nullopt);
    if (hooks.showItemPreview) {
        hooks.showItemPreview(task, file);
    }
    pageHiding_ = file ? QSet<QString>{file->id.toLower()} : QSet<QString>{};
    drawWhenChip(task, palette, now);
    drawWhoChip(task, palette);
    hostPage(task.id);
    showComments(task, now);
    seenAround_.noteTasks({task.id}, store, Store::localDate(now, 0));
    emit reloaded();
}

void TaskDetailViewController::drawCheckbox(const TaskRecord& task, const QDateTime& now)
{
    const PendingCompletions& pending = model_->pendingCompletions();
    const bool waiting = !task.completed && pending.contains(task.id, now);
    check_->setCheckState(task.completed || waiting ? Qt::Checked : Qt::Unchecked);
    check_->animate(waiting ? std::optional<QDateTime>(model_->checkMotion(task.id).value_or(now)) : std::nullopt);
    check_->setToolTip(tapTip(completionTap(task, pending, now)));
}

void TaskDetailViewController::showTitle(const QString& title)
{
    const Palette& palette = model_->palette();
    const TextLook look = titleAttributes(palette);
    titleTypingAttributes() = look;
    titleField_->setTitle(title);
    applyLook(*titleField_->document(), look);
    markHashtags(*titleField_->document(), themeColor(palette.colors.link));
    drawnTitle_ = title;
    fitTitleHeight(false);
}

void TaskDetailViewController::drawStar(const TaskRecord& task, const Palette& palette, const QDateTime& now)
{
    const kit::DrawnImage image = task.starred ? detailStarImage(palette, ActionMotion::settled)
                                               : starBadgeImage(themeColor(palette.colors.fillBase), starWidth);
    star_->setRest(image.icon());
    star_->setHover(QIcon());
    star_->setToolTip(task.starred ? tr("Unstar") : tr("Star"));
    star_->setAccessibleName(task.starred ? tr("Unstar") : tr("Star"));
    const std::optional<QDateTime> since = task.starred ? model_->starMotion(task.id) : std::nullopt;
    playStarRibbonInDetail(since, now, star_, palette, MotionContext{&model_->clock(), {}});
}

void TaskDetailViewController::drawWhenChip(const TaskRecord& task, const Palette& palette, const QDateTime& now)
{
    Store& store = model_->store();
    const std::optional<ReminderRecord> reminder =
        present::orFailed([&] { return store.reminder(task.id); }).value_or(std::nullopt);
    const std::optional<QDateTime> reminderDate =
        reminder ? ReminderRule::effectiveDate(*reminder, task.dueDate) : std::nullopt;
    const QString today = Store::localDate(now, 0);
    const std::optional<QString> summary = DueLabel::summary(task.dueDate, reminderDate, task.recurrenceType.has_value(),
                                                             today, present::calendar(store));
    const bool overdue = task.dueDate && *task.dueDate < today && !task.completed;
    const QString text = summary.value_or(tr("When"));
    whenChip_->update(text, false, overdue, palette, nullptr, std::nullopt, std::nullopt);
    // A set date reads in the heavier weight without the chip's filled look.
    whenChip_->label()->setFont(palette.font(13, summary ? QFont::DemiBold : QFont::Normal));
}

void TaskDetailViewController::drawWhoChip(const TaskRecord& task, const Palette& palette)
{
    if (!task.assigneeID) {
        whoChip_->update(tr("Who"), false, false, palette, nullptr, std::nullopt, std::nullopt);
        return;
    }
    const QString& id = *task.assigneeID;
    std::optional<MemberName> member;
    if (id != model_->account().userID) {
        member = present::memberName(model_->store(), id);
        if (!member) {
            member = MemberName(model_->userName(id), false, std::nullopt);
        }
    }
    whoChip_->update(assigneeName(id), false, false, palette, model_, id, member);
}

QString TaskDetailViewController::assigneeName(const QString& userID) const
{
    if (userID == model_->account().userID) {
        return tr("Me");
    }
    const std::optional<std::optional<UserRecord>> user =
        present::orFailed([&] { return model_->store().fetch<UserRecord>(userID); });
    return user && *user ? (*user)->name : QStringLiteral("Someone");
}

void TaskDetailViewController::hostPage(const QString& taskID)
{
    if (!pageEditor_ || pageEditor_->taskID() != taskID) {
        closePageEditor();
        pageEditor_ = new PageEditor(*model_, taskID, pageHost_);
        pageEditor_->setPreviewer([](std::vector<FileRecord> files, std::weak_ptr<SyncEngine> engine) {
            return detail::QuickLooker::shared().preview(std::move(files), std::move(engine));
        });
        pageEditor_->setGeometry(pageHost_->rect());
        pageEditor_->show();
        // The host is as high as the page needs.
        connect(pageEditor_, &PageEditor::heightDidChange, pageHost_, [this] {
            if (pageEditor_) {
                pageHost_->setFixedHeight(pageEditor_->heightForWidth(pageHost_->width()));
            }
        });
        pageHost_->setFixedHeight(pageEditor_->heightForWidth(pageHost_->width()));
    }
    pageEditor_->setHiding(pageHiding_);
    pageEditor_->refresh();
}

void TaskDetailViewController::closePageEditor()
{
    if (!pageEditor_) {
        return;
    }
    // It deletes itself once its last save has ended and its session closed.
    disconnect(pageEditor_, nullptr, pageHost_, nullptr);
    pageEditor_->hide();
    pageEditor_->leave();
    pageEditor_ = nullptr;
    pageHost_->setFixedHeight(0);
}

void TaskDetailViewController::scrollTo(int y, bool animated)
{
    QScrollBar* bar = scroll_->verticalScrollBar();
    if (scrollMotion_) {
        scrollMotion_->stop();
    }
    if (!animated) {
        bar->setValue(y);
        updateLatestBubble();
        return;
    }
    if (!scrollMotion_) {
        scrollMotion_ = new QPropertyAnimation(bar, "value", this);
        scrollMotion_->setDuration(250);
        scrollMotion_->setEasingCurve(QEasingCurve::InOutQuad);
        connect(scrollMotion_, &QPropertyAnimation::finished, this, [this] { updateLatestBubble(); });
    }
    scrollMotion_->setStartValue(bar->value());
    scrollMotion_->setEndValue(y);
    scrollMotion_->start();
}

} // namespace tf::app
