/*
 * Repeats a drawing once per horizontal band of device rows, or once whole when the painter's
 * mapping or a thin outline rules bands out. Either way each call of the drawing sits between save
 * and restore, so its painter settings do not leak.
 */
#include "kit/drawing/RowBands.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tf::kit {
namespace {

bool whole(qreal value)
{
    return value == std::round(value);
}

// The painter's device rows per coordinate, when whole rows of the device
// are whole numbers of rows apart in the painter's coordinates.
std::optional<qreal> rowScale(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    const qreal ratio = t.m22();
    const bool rows = t.type() <= QTransform::TxScale && ratio >= 1 && whole(ratio) && whole(t.dy());
    return rows ? std::optional<qreal>(ratio) : std::nullopt;
}

} // namespace

void RowBands::paint(QPainter& painter, const QRectF& bounds, int rows, qreal outline, const Draw& draw)
{
    const std::optional<qreal> ratio = rowScale(painter);
    if (!ratio || rows < 1 || bounds.isEmpty() || (outline > 0 && outline * *ratio <= 1)) {
        painter.save();
        draw(painter);
        painter.restore();
        return;
    }
    const QTransform t = painter.deviceTransform();
    const qreal dy = t.dy();
    // Bounds from -1 to 21 at a ratio of 2 and an offset of 10 give device rows 8 to 52; in bands
    // of 3 that is 15 bands, the last of 2 rows.
    const int top = int(std::floor(bounds.top() * *ratio + dy));
    const int bottom = int(std::ceil(bounds.bottom() * *ratio + dy));
    const qreal left = bounds.left() - 1;
    const qreal width = bounds.width() + 2;
    for (int from = top; from < bottom; from += rows) {
        const int to = std::min(bottom, from + rows);
        painter.save();
        // Turns device rows back into coordinates and narrows any clip the caller set.
        painter.setClipRect(QRectF(left, (from - dy) / *ratio, width, (to - from) / *ratio), Qt::IntersectClip);
        draw(painter);
        painter.restore();
    }
}

} // namespace tf::kit
