#include "app/window/WindowPlacement.h"

#include <algorithm>

namespace tf::app::WindowPlacement {

QSize firstSize(const std::optional<QRect>& primaryArea)
{
    if (!primaryArea || primaryArea->isEmpty()) {
        return noScreenSize;
    }
    const QSize tenths(primaryArea->width() * 9 / 10, primaryArea->height() * 9 / 10);
    return tenths.boundedTo(largestFirstSize);
}

QRect centred(QSize size, const std::optional<QRect>& area)
{
    if (!area) {
        return QRect(QPoint(0, 0), size);
    }
    const QPoint origin(area->x() + (area->width() - size.width()) / 2, area->y() + (area->height() - size.height()) / 2);
    return QRect(origin, size);
}

QRect ontoScreens(const QRect& frame, const std::vector<QRect>& areas, const std::optional<QRect>& primaryArea)
{
    const bool seen = std::any_of(areas.begin(), areas.end(), [&](const QRect& area) {
        const QRect shown = area.intersected(frame);
        return shown.width() >= visibleEnough.width() && shown.height() >= visibleEnough.height();
    });
    if (seen) {
        return frame;
    }
    std::optional<QRect> target = primaryArea;
    if (!target && !areas.empty()) {
        target = areas.front();
    }
    if (!target) {
        return frame;
    }
    const QSize fitted = frame.size().boundedTo(target->size()).expandedTo(minimumSize.boundedTo(target->size()));
    return centred(fitted, target);
}

} // namespace tf::app::WindowPlacement
