/*
 * Lights the divider beside the first pane while the pointer is near it, working from mouse moves
 * caught by an application-wide event filter. eventFilter maps a move into this view's coordinates
 * for pointerMoved, which tests it against hoverZone and sets one shared flag. When the flag
 * changes the handles are asked to repaint, and each fetches its colour back through dividerColor.
 */
#include "app/window/ThemedSplitView.h"

#include "kit/desktop/DesktopColors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace tf::app {

namespace {

class ThemedHandle : public QSplitterHandle {
public:
    ThemedHandle(Qt::Orientation orientation, ThemedSplitView* parent) : QSplitterHandle(orientation, parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        auto* view = static_cast<ThemedSplitView*>(splitter());
        QPainter painter(this);
        // indexOf accepts a handle as well as a pane: handle i lies just before pane i, so the
        // first visible divider is 1.
        painter.fillRect(rect(), view->dividerColor(view->indexOf(this)));
    }
};

} // namespace

ThemedSplitView::ThemedSplitView(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), color_(kit::DesktopColors::separator()),
      ground_(kit::DesktopColors::windowBackground())
{
    setHandleWidth(dividerThickness);
    setOpaqueResize(true);
    // Panes take the pointer's moves for themselves; the application sees them all.
    qApp->installEventFilter(this);
}

void ThemedSplitView::setColor(const QColor& color)
{
    if (color == color_) {
        return;
    }
    color_ = color;
    redrawDividers();
}

void ThemedSplitView::setGround(const QColor& ground)
{
    if (ground == ground_) {
        return;
    }
    ground_ = ground;
    update();
    redrawDividers();
}

QRectF ThemedSplitView::hoverZone() const
{
    // The count is tested first because widget(0) is null in an empty splitter.
    if (count() < 2 || sizes().value(0) == 0 || widget(0)->isHidden()) {
        return {};
    }
    // QRect::right() is one less than x plus width. A first pane 220 wide at x 0 has its edge at
    // 220, so the zone runs from 216 to 225.5.
    const double edge = widget(0)->geometry().right() + 1;
    return QRectF(edge - hoverLeft, 0, hoverWidth, height());
}

QColor ThemedSplitView::dividerColor(int index) const
{
    return hovering_ && index == 1 ? color_ : ground_;
}

void ThemedSplitView::pointerMoved(QPointF point)
{
    const QRectF zone = hoverZone();
    setHovering(!zone.isEmpty() && zone.contains(point));
}

void ThemedSplitView::pointerLeft()
{
    setHovering(false);
}

void ThemedSplitView::setHovering(bool hovering)
{
    if (hovering == hovering_) {
        return;
    }
    hovering_ = hovering;
    redrawDividers();
}

void ThemedSplitView::redrawDividers()
{
    for (int i = 0; i < count(); ++i) {
        handle(i)->update();
    }
}

QSplitterHandle* ThemedSplitView::createHandle()
{
    // QSplitter calls this for each pane it takes in; the cast in the handle's paintEvent relies
    // on the splitter being this class.
    return new ThemedHandle(orientation(), this);
}

void ThemedSplitView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), ground_);
}

bool ThemedSplitView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == this || isAncestorOf(widget)) {
            // The event's own position is relative to the widget that got it, hence the way
            // through global coordinates.
            pointerMoved(mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition()));
        } else if (widget->window() == window()) {
            // Moves in other windows leave the flag as it is.
            pointerLeft();
        }
    } else if (watched == this && event->type() == QEvent::Leave) {
        pointerLeft();
    }
    return QSplitter::eventFilter(watched, event);
}

} // namespace tf::app
