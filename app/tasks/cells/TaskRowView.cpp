/*
 * Paints the rounded card behind a to-do row and keeps the child cell stretched over it. The
 * setters store their value and ask for a repaint only when it differs; paintEvent later reads all
 * the stored state in one pass, so the order of the setter calls does not matter.
 */
#include "app/tasks/cells/TaskRowView.h"

#include "app/tasks/cells/TaskCell.h"
#include "app/views/controls/HoverTracker.h"

#include <QPainter>
#include <QPainterPath>

namespace tf::app {

TaskRowView::TaskRowView(AppModel& model, QWidget* parent)
    : QWidget(parent),
      cell_(new TaskCell(model, this)),
      hover_(new HoverTracker(this, HoverTracker::Scope::activeWindow, [this](bool) { update(); }))
{
    setObjectName(QStringLiteral("TaskRowView"));
    setAttribute(Qt::WA_Hover);
}

bool TaskRowView::hovering() const
{
    return hover_->hovering();
}

void TaskRowView::setCompleted(bool completed)
{
    if (completed != completed_) {
        completed_ = completed;
        update();
    }
}

void TaskRowView::setMenuTarget(bool target)
{
    if (target != menuTarget_) {
        menuTarget_ = target;
        update();
    }
}

void TaskRowView::setRowSelected(bool selected)
{
    if (selected != selected_) {
        selected_ = selected;
        update();
    }
}

void TaskRowView::setLook(const Look& look)
{
    if (!(look == look_)) {
        look_ = look;
        update();
    }
}

QRectF TaskRowView::card() const
{
    return QRectF(rect()).adjusted(0, 1, 0, -1);
}

void TaskRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout is installed here, so the cell follows the row's size only through this call.
    cell_->setGeometry(rect());
}

void TaskRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(card(), 12, 12);
    painter.fillPath(shape, completed_ ? look_.done : look_.raised);
    if (selected_) {
        painter.fillPath(shape, look_.selected);
    }
    if (menuTarget_) {
        QPainterPath ring;
        // A 2-pixel pen straddles its path, so an inset of 1 keeps the stroke inside the card;
        // radius 11 is the card's 12 less that inset.
        ring.addRoundedRect(card().adjusted(1, 1, -1, -1), 11, 11);
        painter.strokePath(ring, QPen(look_.ring, 2));
    }
}

} // namespace tf::app
