/*
 * Computes window rectangles from screen areas handed in by the caller, without asking the desktop
 * itself. ontoScreens first looks for an area that shows enough of the frame and trims the frame
 * to it, and otherwise falls back to centred.
 */
#include "app/window/WindowPlacement.h"

#include <algorithm>

namespace tf::app::WindowPlacement {

QSize firstSize(const std::optional<QRect>& primaryArea)
{
    if (!primaryArea || primaryArea->isEmpty()) {
        return noScreenSize;
    }
    // Multiplied before dividing to keep the integer result exact: 1440 × 900 gives 1296 × 810,
    // while 1920 × 1040 gives 1728 × 936 and is cut to 1400 × 880.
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

namespace {

// The area that shows the most of `frame`.
const QRect* mostShowing(const QRect& frame, const std::vector<QRect>& areas)
{
    const auto shownArea = [&](const QRect& area) {
        const QRect shown = area.intersected(frame);
        // Areas that miss the frame count as 0; the product is taken in long long so that it
        // cannot overflow int.
        return static_cast<long long>(shown.width()) * shown.height();
    };
    const auto best = std::max_element(areas.begin(), areas.end(),
        [&](const QRect& a, const QRect& b) { return shownArea(a) < shownArea(b); });
    return best == areas.end() ? nullptr : &*best;
}

// A frame larger than its screen (saved before the screen's scale grew) is
// brought to the screen's size and inside it; one that fits stays as it is.
QRect fittedInto(const QRect& frame, const QRect& area)
{
    if (frame.width() <= area.width() && frame.height() <= area.height()) {
        return frame;
    }
    const QSize size = frame.size().boundedTo(area.size());
    // The size was bounded first, so the upper limit is never below the lower one, as std::clamp
    // requires.
    const int x = std::clamp(frame.x(), area.left(), area.left() + area.width() - size.width());
    const int y = std::clamp(frame.y(), area.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(x, y), size);
}

} // namespace

QRect ontoScreens(const QRect& frame, const std::vector<QRect>& areas, const std::optional<QRect>& primaryArea)
{
    // One area alone must show enough; parts on two screens are not added up.
    const bool seen = std::any_of(areas.begin(), areas.end(), [&](const QRect& area) {
        const QRect shown = area.intersected(frame);
        return shown.width() >= visibleEnough.width() && shown.height() >= visibleEnough.height();
    });
    if (seen) {
        // A match means that areas is not empty, so the pointer is not null.
        return fittedInto(frame, *mostShowing(frame, areas));
    }
    std::optional<QRect> target = primaryArea;
    if (!target && !areas.empty()) {
        target = areas.front();
    }
    if (!target) {
        return frame;
    }
    // The minimum is itself cut to the target: a 200 × 100 frame on a 640 × 480 area becomes 640 ×
    // 420.
    const QSize fitted = frame.size().boundedTo(target->size()).expandedTo(minimumSize.boundedTo(target->size()));
    return centred(fitted, target);
}

} // namespace tf::app::WindowPlacement
