/*
 * Draws plain text through the widget's style, with the stored ink put into a copy of the palette
 * at each paint. The label's own palette stays untouched, and an invalid ink leaves that palette's
 * text colour in use.
 */
#include "app/tasks/cells/InkLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace tf::app {

InkLabel::InkLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void InkLabel::setInk(const QColor& ink)
{
    if (ink != ink_) {
        ink_ = ink;
        update();
    }
}

// As a plain text label draws, with the ink in its palette's text colour.
void InkLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    if (ink_.isValid()) {
        option.palette.setColor(foregroundRole(), ink_);
    }
    // The direction comes from the text, not the widget, so AlignLeft puts a Hebrew text on the
    // right.
    const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = int(QStyle::visualAlignment(direction, alignment()))
        | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, contentsRect(), flags, option.palette, isEnabled(), text(), foregroundRole());
}

} // namespace tf::app
