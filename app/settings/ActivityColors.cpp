#include "app/settings/ActivityColors.h"

#include "kit/desktop/ApplicationPalette.h"
#include "kit/drawing/RowBands.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace tf::app {

QColor translucentInk(double darkAlpha, double lightAlpha)
{
    const bool dark = kit::ApplicationPalette::isDark(QGuiApplication::palette());
    QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
    ink.setAlphaF(static_cast<float>(dark ? darkAlpha : lightAlpha));
    return ink;
}

QColor activityLineColor()
{
    return translucentInk(0.18, 0.12);
}

QColor activityCardColor()
{
    return translucentInk(0.08, 0.06);
}

QColor activityBoxColor()
{
    return translucentInk(0.14, 0.08);
}

void drawActivityCard(QPainter& painter, const QRectF& rect, bool done)
{
    QPainterPath card;
    card.addRoundedRect(rect, 12, 12);
    const QColor ink = activityCardColor();
    // Drawn whole, a card of some fifty rows is a see-through fill Qt hands
    // to its thread pool; a band of eight rows holds its corners' spans.
    kit::RowBands::paint(painter, rect, 8, 0, [&](QPainter& into) {
        into.setRenderHint(QPainter::Antialiasing);
        if (done) {
            into.setOpacity(0.6);
        }
        into.fillPath(card, ink);
    });
}

} // namespace tf::app
