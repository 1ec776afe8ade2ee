/*
 * Fixes the widget's size from its drawn text at construction and paints that text centred on a
 * rounded fill; the designed symbol takes no part in either.
 */
#include "app/window/commandbar/KeyCap.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tf::app {

KeyCap::KeyCap(QString text, QString drawn, QFont font, QColor ink, QColor fill, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), drawn_(std::move(drawn)), font_(std::move(font)), ink_(ink), fill_(fill)
{
    setFixedSize(sizeHint());
}

QSize KeyCap::sizeHint() const
{
    const double width = QFontMetricsF(font_).horizontalAdvance(drawnText());
    // An advance of 23.4 gives 24 + 10 = 34; one of 7.2 gives 18, raised to 20, a square cap.
    return {std::max(static_cast<int>(std::ceil(width)) + 10, 20), 20};
}

void KeyCap::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath cap;
    cap.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(cap, fill_);
    painter.setFont(font_);
    painter.setPen(ink_);
    painter.drawText(QRectF(rect()), Qt::AlignCenter, drawnText());
}

} // namespace tf::app
