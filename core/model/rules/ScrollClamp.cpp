#include "core/model/rules/ScrollClamp.h"

#include <algorithm>

namespace tf::ScrollClamp {

std::optional<double> top(double wanted, double contentHeight, double viewHeight, double insetTop,
    double insetBottom)
{
    const double lowest = -insetTop;
    // Content shorter than the view would put the upper limit below the lower one; the outer max
    // then leaves `lowest` as the single allowed offset.
    const double highest = std::max(lowest, contentHeight + insetBottom - viewHeight);
    const double clamped = std::min(highest, std::max(wanted, lowest));
    if (clamped == wanted) {
        return std::nullopt;
    }
    return clamped;
}

} // namespace tf::ScrollClamp
