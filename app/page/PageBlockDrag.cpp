/*
 * Follows one press from click to drag. Pointer moves arrive through moved, which leaves the click
 * state once and starts the scroll timer; from then on both moves and timer ticks refresh the drop
 * line through follow. cancel is final: it stops the timer, hides the line and makes later moves
 * do nothing.
 */
#include "app/page/PageBlockDrag.h"

#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tf::app {

namespace {

// How often the scroll area moves while the pointer stays beyond it, and
// at most how far each time.
constexpr int scrollEveryMs = 30;
constexpr int scrollStep = 20;

} // namespace

PageBlockDrag::PageBlockDrag(PageEditor& editor, QString blockID, QPointF pressInWindow, QPointF pressInView)
    : QObject(&editor), editor_(editor), blockID_(std::move(blockID)), pressInWindow_(pressInWindow),
      pressInView_(pressInView), lastInWindow_(pressInWindow), scrolling_(new QTimer(this))
{
    scrolling_->setInterval(scrollEveryMs);
    connect(scrolling_, &QTimer::timeout, this, [this] { autoscroll(); });
    // A re-rendered page may no longer hold the block, or hold it elsewhere.
    connect(&editor_.storage(), &kit::TextStorage::edited, this, [this](kit::TextRange, int, bool charactersChanged) {
        // Edits that change attributes alone let the drag go on.
        if (charactersChanged)
            cancel();
    });
}

void PageBlockDrag::moved(QPointF inWindow)
{
    if (cancelled_)
        return;
    lastInWindow_ = inWindow;
    if (click_) {
        const QPointF d = inWindow - pressInWindow_;
        // A move of (0, 4) is exactly 4 and stays a click; (3, 3) is about 4.24 and starts the
        // drag.
        if (std::hypot(d.x(), d.y()) <= clickRadius)
            return;
        // Never set back, so returning to the press point does not make it a click again.
        click_ = false;
        scrolling_->start();
    }
    follow();
}

void PageBlockDrag::cancel()
{
    if (cancelled_)
        return;
    cancelled_ = true;
    scrolling_->stop();
    editor_.showDropLine(std::nullopt);
}

void PageBlockDrag::follow()
{
    const PageTextView* view = editor_.textView();
    // Mapped afresh from the window each time, because scrolling moves the page under a pointer
    // that stays still.
    const QPointF inView = view->viewport()->mapFrom(view->window(), lastInWindow_);
    dropIndex_ = editor_.dropIndex(inView.y());
    editor_.showDropLine(dropIndex_);
}

void PageBlockDrag::autoscroll()
{
    QAbstractScrollArea* area = scrollArea();
    if (!area)
        return;
    const QWidget* shown = area->viewport();
    const double y = shown->mapFrom(shown->window(), lastInWindow_).y();
    const double beyond = y < 0 ? y : y > shown->height() ? y - shown->height() : 0;
    if (beyond == 0)
        return;
    QScrollBar* bar = area->verticalScrollBar();
    const int before = bar->value();
    // 30 pixels below the area scrolls 20 per tick, 7 pixels scrolls 7.
    bar->setValue(before + int(std::clamp(beyond, double(-scrollStep), double(scrollStep))));
    // At either end of the bar the value stays put, and the drop line needs no update.
    if (bar->value() != before)
        follow();
}

// The nearest one round the editor: the page views never scroll themselves.
QAbstractScrollArea* PageBlockDrag::scrollArea() const
{
    for (QWidget* up = editor_.parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up))
            return area;
    return nullptr;
}

} // namespace tf::app
