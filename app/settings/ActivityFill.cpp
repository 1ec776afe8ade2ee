/*
 * Fills its whole rectangle with one colour, the desktop's separator until setColor replaces it,
 * and lets mouse events through to what lies beneath.
 */
#include "app/settings/ActivityFill.h"

#include "kit/desktop/DesktopColors.h"

#include <QPainter>

namespace tf::app {

ActivityFill::ActivityFill(QWidget* parent) : QWidget(parent), color_(kit::DesktopColors::separator())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ActivityFill::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void ActivityFill::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), color_);
}

} // namespace tf::app
