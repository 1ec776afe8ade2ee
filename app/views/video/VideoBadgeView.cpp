/*
 * Paints a play button in the centre of a rectangle and, when a length is given, a rounded label
 * in the bottom right corner. The widget keeps only the optional text and passes its own rectangle
 * to a static draw function, which takes all it needs as arguments.
 */
#include "app/views/video/VideoBadgeView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tf::app {
namespace {

constexpr double diameter = 44;
constexpr double pillHeight = 20;
constexpr double pillInset = 8;
constexpr double pillPadding = 6;

QFont lengthFont()
{
    QFont font;
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

VideoBadgeView::VideoBadgeView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VideoBadgeView::setLength(const std::optional<QString>& length)
{
    // No value and an empty string differ: the first leaves the pill out, the second would still
    // paint one 12 pixels wide.
    if (length != length_) {
        length_ = length;
        update();
    }
}

QRectF VideoBadgeView::pillRect(const QRectF& bounds, double textWidth)
{
    // A text 23.4 wide gives 24 + 12 = 36; in bounds of 200 by 100 from the origin the pill then
    // starts at 156, 72.
    const double width = std::ceil(textWidth) + 2 * pillPadding;
    return {bounds.right() - pillInset - width, bounds.bottom() - pillInset - pillHeight, width, pillHeight};
}

void VideoBadgeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, QRectF(rect()), length_);
}

void VideoBadgeView::draw(QPainter& painter, const QRectF& bounds, const std::optional<QString>& length)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = bounds.center();
    QRectF circle(0, 0, diameter, diameter);
    circle.moveCenter(c);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.45f));
    painter.drawEllipse(circle);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.85f), 1.5));
    painter.setBrush(Qt::NoBrush);
    // Half the 1.5 pen width is taken off each side, so the ring's outer edge meets the disc's
    // edge.
    painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));

    // The glyph runs from 5 left of the centre to 9 right of it, which puts the triangle's centre
    // of mass almost on the circle's centre.
    const double x0 = c.x() - 5;
    QPainterPath triangle;
    triangle.moveTo(x0, c.y() - 8);
    triangle.lineTo(x0 + 14, c.y());
    triangle.lineTo(x0, c.y() + 8);
    triangle.closeSubpath();
    painter.fillPath(triangle, Qt::white);

    if (!length) {
        painter.restore();
        return;
    }
    const QFont font = lengthFont();
    const QFontMetricsF metrics(font);
    const QRectF pill = pillRect(bounds, metrics.horizontalAdvance(*length));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.drawRoundedRect(pill, 10, 10);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pill.adjusted(pillPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, *length);
    painter.restore();
}

} // namespace tf::app
