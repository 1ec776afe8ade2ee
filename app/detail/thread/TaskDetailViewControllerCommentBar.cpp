/*
 * Keeps the comment field and the buttons around it in step with keyboard focus, and sends what is
 * typed there. Showing the pane starts a focus watch and a click watch; both end up changing
 * whether the field is being edited, and updateCommentBarWriting turns that into a writing state.
 * Entering that state folds the plus button away and makes the options button a close button,
 * either over timed steps or at once. Sending clears the field first, puts the text back if the
 * engine throws, and remembers what was sent so the pane can scroll to it once it is listed.
 */
#include "app/detail/card/ClickWatch.h"
#include "app/detail/card/DetailHeaderView.h"
#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/FlippedStackView.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/detail/thread/CommentReveal.h"
#include "app/detail/thread/MentionButton.h"
#include "app/shell/AppModel.h"
#include "app/shell/PaneHost.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/HoverImageButton.h"
#include "core/model/values/Text.h"
#include "core/present/CommentDraft.h"
#include "core/sync/DetailEdits.h"
#include "core/sync/SyncEngine.h"
#include "kit/desktop/Symbols.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>

#include <cmath>

namespace tf::app {

using namespace detail;

namespace {

struct PlusShape {
    int width;
    int gap;
    double alpha;
};

PlusShape plusFor(bool writing)
{
    return writing ? PlusShape{0, 0, 0} : PlusShape{36, 12, 1};
}

// Maps linear progress to a symmetric ease-in, ease-out curve, so 0.5 stays about 0.5 while the
// ends move slowly. The clamp matters because a late timer tick can pass a progress above 1, which
// must land exactly on the target shape.
double eased(double t)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

// The window keeps the keyboard but no field has it.
void focusWindowItself(QWidget* window)
{
    // Focus is cleared on the old widget before the window takes it, so the field stops editing
    // even if the window itself doesn't accept focus.
    if (QWidget* focused = window->focusWidget()) {
        focused->clearFocus();
    }
    window->setFocus(Qt::OtherFocusReason);
}

} // namespace

void TaskDetailViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchFocus();
    if (!clickWatch_) {
        clickWatch_ = new ClickWatch(
            [pane = QPointer(this)](QWidget* target, const QPoint& at) {
                if (pane) {
                    pane->handleWatchedClick(target, at);
                }
            },
            this);
    }
    clickWatch_->install();
}

void TaskDetailViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (clickWatch_) {
        clickWatch_->remove();
    }
    // A title edit in progress is ended here, so it doesn't outlast the pane being on screen.
    if (titleBase_) {
        endTitleEdit();
    }
}

void TaskDetailViewController::watchFocus()
{
    // Each show calls this again, so the previous connection is dropped first; otherwise a single
    // focus change would run several updates.
    disconnect(focusWatch_);
    // The update waits for the next turn of the event loop, when the focus move has finished and
    // commentFieldIsEditing gives a settled answer. The pointer guards against the pane being
    // deleted in between.
    const auto later = [pane = QPointer(this)] {
        QTimer::singleShot(0, pane, [pane] {
            if (pane) {
                pane->updateCommentBarWriting();
            }
        });
    };
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this, later](QWidget* old, QWidget* now) {
        const QWidget* mine = window();
        if ((old && old->window() == mine) || (now && now->window() == mine)) {
            later();
        }
    });
    // Focus may have moved while nothing was watching, so the state is read once without waiting
    // for a change.
    later();
}

void TaskDetailViewController::updateCommentBarWriting()
{
    const bool writing = commentFieldIsEditing();
    updateMicButton();
    // The microphone button is refreshed above even when the writing state is unchanged;
    // everything below belongs to a real switch and must not restart a running fold.
    if (writing == commentBarWriting_) {
        return;
    }
    commentBarWriting_ = writing;
    const QString look = writing ? tr("Stop writing") : tr("To-do options");
    optionsButton_->setIcon(kit::Symbols::icon(writing ? QStringLiteral("xmark") : QStringLiteral("ellipsis")));
    optionsButton_->setToolTip(look);
    optionsButton_->setAccessibleName(look);
    // The button has to be visible before it grows back. In the other direction it is hidden only
    // after it has shrunk, in settleFold or at the end of the unanimated path.
    if (!writing) {
        plusButton_->show();
    }
    const bool animate = window()->isActiveWindow() && model_ && !model_->reduceMotion()
                         && qEnvironmentVariableIsEmpty("TF_SNAPSHOT");
    if (animate) {
        // The fold starts from the current shape, not from the resting one. If focus returns while
        // the button is 18 wide, the new fold runs from 18, without a jump.
        fold_ = Fold{writing, model_->clock().now(), plusWidth_, plusGap_, plusAlpha_};
        if (!foldTimer_) {
            foldTimer_ = new QTimer(this);
            foldTimer_->setInterval(16);
            connect(foldTimer_, &QTimer::timeout, this, &TaskDetailViewController::foldStep);
        }
        foldTimer_->start();
        return;
    }
    // A fold left over from an earlier animated switch is cancelled, or its next tick would
    // overwrite the final shape set here.
    fold_.reset();
    if (foldTimer_) {
        foldTimer_->stop();
    }
    const PlusShape target = plusFor(writing);
    setPlus(target.width, target.gap, target.alpha);
    plusButton_->setVisible(!writing);
    fitCommentWell();
}

void TaskDetailViewController::foldStep()
{
    if (!fold_ || !model_) {
        return;
    }
    // Progress comes from the clock and not from counting ticks, so delayed ticks make the motion
    // coarser but not longer.
    const double t = double(fold_->start.msecsTo(model_->clock().now())) / foldMilliseconds;
    const double k = eased(t);
    const PlusShape target = plusFor(fold_->writing);
    // Blends from the starting shape to the target. Folding away from 36, 12 and 1 with k at 0.5
    // gives width 18, gap 6 and opacity 0.5.
    setPlus(int(std::lround(fold_->fromWidth + (target.width - fold_->fromWidth) * k)),
            int(std::lround(fold_->fromGap + (target.gap - fold_->fromGap) * k)),
            fold_->fromAlpha + (target.alpha - fold_->fromAlpha) * k);
    if (t >= 1) {
        // Copied out because the reset on the next line destroys the fold that holds it.
        const bool writing = fold_->writing;
        fold_.reset();
        foldTimer_->stop();
        settleFold(writing);
    }
}

void TaskDetailViewController::settleFold(bool writing)
{
    // Does nothing if the writing state has flipped since this fold began, so a finished fold
    // can't hide a button that is wanted again.
    if (commentBarWriting_ != writing) {
        return;
    }
    if (writing) {
        plusButton_->hide();
    }
    fitCommentWell();
}

// Applies one shape and records it, which is what lets the next fold start from wherever this one
// got to.
void TaskDetailViewController::setPlus(int width, int gap, double alpha)
{
    plusWidth_ = width;
    plusGap_ = gap;
    plusAlpha_ = alpha;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(plusButton_->graphicsEffect());
    // The effect is created the first time the button must be translucent, and is owned by the
    // button afterwards. At full opacity it is disabled, so the button paints directly.
    if (!effect && alpha < 1) {
        effect = new QGraphicsOpacityEffect(plusButton_);
        plusButton_->setGraphicsEffect(effect);
    }
    if (effect) {
        effect->setOpacity(alpha);
        effect->setEnabled(alpha < 1);
    }
    placeCommentBar();
    placeOverlays();
}

// A click in this window but outside the comment well ends writing. If it landed on the options
// button, that is remembered, because focus is dropped here and optionsOrClose could otherwise
// take the same click as a request for the menu.
void TaskDetailViewController::handleWatchedClick(QWidget* target, const QPoint& globalPos)
{
    optionsClickCloses_ = false;
    if (!commentFieldIsEditing() || !isVisible() || !target || target->window() != window()) {
        return;
    }
    if (commentWell_->rect().contains(commentWell_->mapFromGlobal(globalPos))) {
        return;
    }
    if (optionsButton_->rect().contains(optionsButton_->mapFromGlobal(globalPos))) {
        optionsClickCloses_ = true;
    }
    focusWindowItself(window());
}

void TaskDetailViewController::optionsOrClose()
{
    if (optionsClickCloses_ || commentFieldIsEditing()) {
        optionsClickCloses_ = false;
        returnFocusToList();
        return;
    }
    if (hooks.showOptionsMenu) {
        hooks.showOptionsMenu(optionsButton_);
    }
}

void TaskDetailViewController::returnFocusToList()
{
    if (!isVisible()) {
        return;
    }
    // The task list gets the keyboard if the host can give it; otherwise the window holds it with
    // no field focused.
    if (PaneHost* host = PaneHost::of(window()); host && host->focusTaskList()) {
        return;
    }
    focusWindowItself(window());
}

void TaskDetailViewController::setDictationAvailable(bool available)
{
    dictationAvailable_ = available;
    updateMicButton();
}

// Returns true when the command was used up. While mentions are offered, tab and return pick the
// first one and cancel closes the offers; a second cancel then leaves the field. A tab with
// nothing to pick returns false.
bool TaskDetailViewController::handleCommentCommand(kit::FieldCommand command)
{
    using kit::FieldCommand;
    const bool offering = !mentionBar_->isHidden();
    if (offering && (command == FieldCommand::insertTab || command == FieldCommand::insertNewline)) {
        QLayoutItem* first = mentionBar_->layout()->itemAt(0);
        if (auto* button = first ? qobject_cast<MentionButton*>(first->widget()) : nullptr) {
            pickMention(button->name());
            return true;
        }
    }
    if (offering && command == FieldCommand::cancelOperation) {
        dismissMentions();
        return true;
    }
    switch (command) {
    case FieldCommand::cancelOperation:
        returnFocusToList();
        // returnFocusToList does nothing while the pane is not visible, so focus is checked again
        // and taken from the field directly.
        if (commentField_->hasFocus()) {
            focusWindowItself(window());
        }
        return true;
    case FieldCommand::insertLineBreak:
    case FieldCommand::insertNewlineIgnoringFieldEditor:
        commentField_->insertPlainText(QStringLiteral("\n"));
        fitCommentWell();
        return true;
    case FieldCommand::insertNewline:
        addComment();
        return true;
    case FieldCommand::insertTab:
        break;
    }
    return false;
}

void TaskDetailViewController::commentTextChanged()
{
    sendComment_->setEnabled(hasSendableText(commentField_->toPlainText()));
    updateSendButton();
    fitCommentWell();
    updateMentionBar();
}

void TaskDetailViewController::addComment()
{
    dismissMentions();
    const QString text = Text::trimmedSpacesAndTabs(commentField_->toPlainText());
    if (!task_ || text.isEmpty() || !model_) {
        return;
    }
    commentField_->clear();
    sendComment_->setEnabled(false);
    updateSendButton();
    // Recorded before posting, so revealSentComment can match the comment as soon as it shows up.
    sentComment_ = SentComment{task_->id, text};
    postComment(task_->id, text);
    fitCommentWell();
}

void TaskDetailViewController::postComment(const QString& taskID, const QString& text)
{
    model_->perform([pane = QPointer(this), taskID, text](SyncEngine& engine) -> QCoro::Task<void> {
        try {
            engine.details().addComment(taskID, text);
        } catch (...) {
            // The pane may be gone by the time the engine fails. The error is thrown on after the
            // text is restored, so the model still learns of it.
            if (pane) {
                pane->commentFailed(text);
            }
            throw;
        }
        co_return;
    });
}

// Merges the failed text with whatever has been typed since, then puts the caret at the end.
void TaskDetailViewController::commentFailed(const QString& sent)
{
    commentField_->setPlainText(CommentDraft::afterFailure(sent, commentField_->toPlainText()));
    setCommentCaret(commentField_->toPlainText().size());
}

void TaskDetailViewController::revealSentComment()
{
    if (!sentComment_ || !task_ || task_->id != sentComment_->taskID) {
        return;
    }
    // Searched from the back, so when the same text was sent twice the later one is found.
    const auto newest = std::find_if(shownComments_.rbegin(), shownComments_.rend(), [&](const CommentContent& c) {
        return c.isMine && c.comment.text == sentComment_->text;
    });
    if (newest == shownComments_.rend()) {
        return;
    }
    // The distance to the reverse end is the forward index plus one: a match at index 3 of 5 gives
    // 4, hence views[n - 1] below.
    const std::size_t n = std::size_t(shownComments_.rend() - newest);
    const std::vector<QWidget*>& views = commentsStack_->arrangedViews();
    // The view isn't built yet. The sent comment stays recorded, so a later call can still reveal
    // it.
    if (views.size() < n) {
        return;
    }
    sentComment_.reset();
    updateCommentsFold();
    // Unfolding can move the view, so the layout is brought up to date before its position is
    // measured.
    content_->relayout();
    QWidget* view = views[n - 1];
    const QRect r(view->mapTo(content_, QPoint(0, 0)), view->size());
    scrollTo(sentCommentScroll(r, scroll_->viewport()->height(), header_->height(), content_->height()), false);
}

} // namespace tf::app
