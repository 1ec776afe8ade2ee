/*
 * Draws the icon from fractions of its side, so one drawing serves all sizes. The image version
 * only prepares a canvas and leaves the drawing to the painter version.
 */
#include "app/signin/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tf::app {

QImage programIcon(int side, double pixelRatio)
{
    // Side 16 at ratio 1.5 gives 24 pixels. The minimum of 1 keeps a side of 0 from making a null
    // image.
    const int pixels = std::max(1, int(std::lround(side * pixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is made, which then works in units of `side`, not in pixels.
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintProgramIcon(painter, side);
    return image;
}

void paintProgramIcon(QPainter& painter, double side)
{
    // Icons of this kind leave a margin round the square for their shadow.
    const double s = side;
    const QRectF square(s * 0.1, s * 0.1, s * 0.8, s * 0.8);
    QPainterPath body;
    body.addRoundedRect(square, s * 0.18, s * 0.18);
    QLinearGradient fill(square.topLeft(), square.bottomLeft());
    fill.setColorAt(0, QColor(0xFF, 0x8A, 0x4C));
    fill.setColorAt(1, QColor(0xE6, 0x3E, 0x1E));
    painter.fillPath(body, fill);

    QPen stroke(QColor(0xFF, 0xFB, 0xF5), s * 0.06, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(stroke);
    const double top = square.top() + square.height() * 0.27;
    const double bottom = square.top() + square.height() * 0.73;
    for (int i = 0; i < 4; ++i) {
        // With side 100 the square spans 10 to 90 and the strokes stand at about 34, 44.6, 55.3
        // and 65.9.
        const double x = square.left() + square.width() * (0.3 + 0.133 * i);
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    painter.drawLine(QPointF(square.left() + square.width() * 0.22, bottom - square.height() * 0.06),
        QPointF(square.left() + square.width() * 0.78, top + square.height() * 0.06));
}

} // namespace tf::app
