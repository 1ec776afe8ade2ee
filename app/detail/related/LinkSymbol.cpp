/*
 * Builds a link image whose drawing runs at paint time, with the colour and slash captured by
 * value.
 */
#include "app/detail/related/LinkSymbol.h"

#include "kit/desktop/Symbols.h"

#include <QPainter>

namespace tf::app::detail {
namespace {

constexpr double side = 13;
constexpr double slashWidth = 2.6;
constexpr double slashReach = 0.32;

} // namespace

kit::DrawnImage linkSymbolImage(const QColor& color, bool slashed, const QString& description)
{
    return {QSizeF(side, side), description, [=](QPainter& painter, const QRectF& rect) {
                const QRect area = rect.toAlignedRect();
                const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
                // The slash is erased on a separate layer, since clearing on the target painter
                // would also cut through the background. At ratio 2, a 13-pixel area gets a
                // 26-pixel layer.
                QImage layer(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
                layer.setDevicePixelRatio(ratio);
                layer.fill(Qt::transparent);
                {
                    // This painter must end before the layer is drawn below.
                    QPainter ink(&layer);
                    const QRect local(QPoint(0, 0), area.size());
                    kit::Symbols::paint(ink, local, QStringLiteral("link"), color);
                    if (slashed) {
                        ink.setRenderHint(QPainter::Antialiasing);
                        ink.setCompositionMode(QPainter::CompositionMode_Clear);
                        ink.setPen(QPen(Qt::black, slashWidth, Qt::SolidLine, Qt::RoundCap));
                        const QPointF m = QRectF(local).center();
                        // For a 13-pixel side the reach is 4.16, so the line runs from 2.34 to
                        // 10.66 on both axes.
                        ink.drawLine(QPointF(m.x() - slashReach * local.width(), m.y() - slashReach * local.height()),
                                     QPointF(m.x() + slashReach * local.width(), m.y() + slashReach * local.height()));
                    }
                }
                painter.drawImage(rect, layer);
            }};
}

} // namespace tf::app::detail
