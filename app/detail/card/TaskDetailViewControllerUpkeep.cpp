/*
 * Keeps the detail pane's measured parts in step with what it shows: the title's height, the space
 * kept above the comments, the bubble for the latest comment and the scroll to the comments. Each
 * measurement is compared with the last one, or taken after a fresh layout, so that layout runs no
 * more than needed and positions are current. The remaining methods pass drops, links, due dates
 * and subtasks on to the page editor, a hook or a popover.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/DetailText.h"
#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/FadeView.h"
#include "app/detail/card/FlippedStackView.h"
#include "app/detail/thread/LatestCommentBubble.h"
#include "app/due/DueDatePopover.h"
#include "app/page/PageEditor.h"
#include "app/shell/AppModel.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace tf::app {

using namespace detail;

void TaskDetailViewController::fitTitleHeight(bool now)
{
    const int width = titleField_->width();
    if (width <= 0 || !model_) {
        return;
    }
    const double height = detail::titleHeight(titleField_->toPlainText(), titleAttributes(model_->palette()), width).height;
    if (height == titleHeight_) {
        return;
    }
    // Stored before any relayout, so a fit reached again during that layout finds the same height
    // and returns.
    titleHeight_ = height;
    if (now) {
        relayout();
        return;
    }
    // A layout pass must not start another inside itself.
    if (!titleFitQueued_) {
        // Several fits before the next turn of the event loop share one relayout. The flag is
        // cleared before that relayout runs, so a change found during it can queue another.
        titleFitQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            titleFitQueued_ = false;
            relayout();
        });
    }
}

void TaskDetailViewController::updateCommentsFold()
{
    int fold = 0;
    if (!commentsBox_->isHidden()) {
        // The fold fills what is left of the viewport below its own top. With a viewport of 600
        // and the fold at 520 it is 80 high; at 700 the gap is negative and the fold is 0.
        const double gap = double(scroll_->viewport()->height()) - commentsFold_->y();
        fold = std::max(0, int(std::lround(gap)));
    }
    if (std::abs(fold - commentsFoldHeight_) <= 0.5) {
        return;
    }
    commentsFoldHeight_ = fold;
    commentsFold_->setFixedHeight(fold);
    content_->relayout();
}

bool TaskDetailViewController::commentsOutOfView() const
{
    if (commentsBox_->isHidden() || commentsStack_->arrangedViews().empty()) {
        return false;
    }
    QWidget* first = commentsStack_->arrangedViews().front();
    const int top = first->mapTo(scroll_->viewport(), QPoint(0, 0)).y();
    // Only comments below the viewport count: one scrolled off the top has a negative position. In
    // a viewport of 600 the first comment is out of view from 596 on, so a sliver of up to 4
    // pixels does not count as seen.
    return top >= scroll_->viewport()->height() - 4;
}

void TaskDetailViewController::updateLatestBubble()
{
    if (shownComments_.empty() || !commentsOutOfView() || !model_) {
        latestBubble_->hide();
        bubbleFade_->hide();
        return;
    }
    latestBubble_->fill(shownComments_.back(), int(shownComments_.size()) - 1, model_->palette());
    bubbleFade_->show();
    latestBubble_->show();
}

void TaskDetailViewController::scrollToComments()
{
    // Both layouts must run first, because the positions and heights read below are theirs.
    relayout();
    content_->relayout();
    // With the comments at 900 and a header of 100 the target is 812. If the content is 1200 high
    // in a viewport of 600, the limit is 600 and the scroll stops there. Content shorter than the
    // viewport gives a negative limit, taken as 0.
    const int target = commentsBox_->y() - headerHeight() + 12;
    const int limit = content_->height() - scroll_->viewport()->height();
    const int y = std::min(std::max(limit, 0), std::max(target, 0));
    const bool animated = model_ && !model_->reduceMotion() && !qEnvironmentVariableIsSet("TF_SNAPSHOT");
    scrollTo(y, animated);
}

bool TaskDetailViewController::acceptDrop(const QMimeData& data)
{
    return pageEditor_ && pageEditor_->drop(data);
}

void TaskDetailViewController::addLink(const QString& address, const std::optional<QString>& title)
{
    if (shownPageIsOpen()) {
        outside_.insertLink(*pageEditor_, address, title);
    }
}

void TaskDetailViewController::showDuePopover(QWidget* from)
{
    if (!task_) {
        return;
    }
    // A hook, when set, replaces the built-in popover altogether.
    if (hooks.showDuePopover) {
        hooks.showDuePopover(from, task_->id);
    } else {
        DueDatePopover::show(from, *model_, task_->id);
    }
}

void TaskDetailViewController::startSubtask()
{
    if (pageEditor_) {
        outside_.startSubtask(*pageEditor_);
    }
}

} // namespace tf::app
