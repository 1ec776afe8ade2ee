/*
 * Paints the rounded card ground and lays a child label over it that shows at most three lines,
 * while the tooltip carries the whole text.
 */
#include "app/settings/ActivityBubble.h"

#include "app/settings/ActivityColors.h"
#include "app/settings/ActivityText.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/text/PlainToolTip.h"

#include <QPainter>

namespace tf::app {

ActivityBubble::ActivityBubble(const QString& text, Palette palette, QWidget* parent)
    : ActivityClickable(parent), palette_(std::move(palette)),
      label_(new ActivityText(text, ActivityText::commentFont(), kit::DesktopColors::label(), this))
{
    label_->setMaximumLines(3);
    label_->setLineHeight(ActivityText::commentLineHeight);
    label_->setToolTip(kit::plainToolTip(text));
}

void ActivityBubble::resizeEvent(QResizeEvent* event)
{
    ActivityClickable::resizeEvent(event);
    // The 10 above and below make up the 20 that the layout adds to a comment's height: a bubble
    // 37 high leaves 17, one line.
    label_->setGeometry(rect().adjusted(8, 10, -8, -10));
}

void ActivityBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawActivityCard(painter, rect(), false);
}

} // namespace tf::app
