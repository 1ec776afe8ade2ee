/*
 * Draws a capsule with a title and, at its right end, a chevron zone, and sorts mouse presses by
 * position. A left press in the zone calls requestMenu at once, on the press; presses elsewhere
 * get QAbstractButton's usual press and click handling.
 */
#include "app/views/controls/SplitPillButton.h"

#include "app/views/controls/ButtonFace.h"
#include "app/views/controls/ControlAccessibility.h"
#include "kit/desktop/DesktopColors.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tf::app {

SplitPillButton::SplitPillButton(QWidget* parent)
    : QAbstractButton(parent), fill_(kit::DesktopColors::controlBackground())
{
    installControlAccessibility();
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(intrinsicHeight);
}

void SplitPillButton::setFill(const QColor& color)
{
    fill_ = color;
    update();
}

void SplitPillButton::setTitleColor(std::optional<QColor> color)
{
    titleColor_ = std::move(color);
    update();
}

bool SplitPillButton::requestMenu()
{
    if (showMenu_) {
        showMenu_(*this);
    }
    return true;
}

// Without a title the title colour is ignored, so the divider and chevron fall back to the
// secondary label colour.
QColor SplitPillButton::ink() const
{
    if (!text().isEmpty() && titleColor_) {
        return *titleColor_;
    }
    return kit::DesktopColors::secondaryLabel();
}

QSize SplitPillButton::sizeHint() const
{
    const double title = QFontMetricsF(font()).horizontalAdvance(text());
    // The width is rounded up so that no fraction of the title is cut, with 10 pixels on each side
    // of it: a title 41.2 wide hints 42 + 20 + 22 = 84.
    return {int(std::ceil(title)) + 20 + menuWidth, intrinsicHeight};
}

void SplitPillButton::mousePressEvent(QMouseEvent* event)
{
    // In a button 100 wide, the zone starts at x = 78.
    if (event->position().x() >= width() - menuWidth) {
        if (event->button() == Qt::LeftButton) {
            requestMenu();
        }
        // Accepted for the other mouse buttons too, so that no press in the zone reaches the base
        // class or the parent widget.
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void SplitPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    ButtonFace::fillPill(painter, bounds, fill_);

    const QFontMetricsF metrics(font());
    // The top is rounded to a whole pixel: a font 15 high in 26 gives 5.5, so 6. Since drawText
    // places the baseline, the ascent is added below.
    const double titleTop = std::round((bounds.height() - metrics.height()) / 2);
    painter.setFont(font());
    painter.setPen(titleColor_.value_or(kit::DesktopColors::label()));
    painter.drawText(QPointF(10, titleTop + metrics.ascent()), text());

    const QColor ink = this->ink();
    QColor divider = ink;
    divider.setAlphaF(0.35f);
    // Makes the divider one device pixel wide, 0.5 at a ratio of 2. A window that has no native
    // handle yet is taken as ratio 2.
    const double scale = window() && window()->windowHandle() ? devicePixelRatioF() : 2.0;
    painter.fillRect(QRectF(bounds.right() - menuWidth, 7, 1 / scale, bounds.height() - 14), divider);

    // In a button 100 wide the chevron is centred at 88.5, inside the zone that starts at 78.
    const double cx = std::round(bounds.right() - 12) + 0.5;
    const double cy = bounds.center().y();
    const double d = 2; // Qt counts downwards: the chevron points down
    QPainterPath chevron;
    chevron.moveTo(cx - 3.5, cy - d);
    chevron.lineTo(cx, cy + d);
    chevron.lineTo(cx + 3.5, cy - d);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

} // namespace tf::app
