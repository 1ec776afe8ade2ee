/*
 * Lays out a column in one pass with a running y, holding back each shown item's spacing until
 * another shown item follows, so the last one's spacing adds no height.
 */
#include "app/shell/TopDownStack.h"

#include <algorithm>

namespace tf::app::TopDownStack {

Placement place(const std::vector<Item>& items, int width, const QMargins& margins)
{
    Placement placement;
    placement.frames.reserve(items.size());
    const int innerWidth = std::max(0, width - margins.left() - margins.right());
    int y = margins.top();
    int pendingSpace = 0;
    bool any = false;
    for (const Item& item : items) {
        if (item.hidden) {
            // The empty frame keeps frames and items matched by index.
            placement.frames.emplace_back();
            continue;
        }
        // With a top margin of 5, an item of height 20 and spacing 8 puts the next shown one at 5
        // + 20 + 8 = 33, whatever hidden items lie between.
        if (any) {
            y += pendingSpace;
        }
        placement.frames.emplace_back(margins.left(), y, innerWidth, std::max(0, item.height));
        y += std::max(0, item.height);
        pendingSpace = item.spacingAfter;
        any = true;
    }
    placement.height = y + margins.bottom();
    return placement;
}

} // namespace tf::app::TopDownStack
