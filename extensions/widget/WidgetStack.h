#pragma once

#include "extensions/widget/WidgetLook.h"
#include "extensions/widget/WidgetScene.h"
#include "extensions/widget/WidgetTaskRow.h"

#include <vector>

namespace tf::widget {

// The Today and List views' common column: a header line, then rows or
// an empty state's sentence centred in what is left.
class WidgetStack {
public:
    WidgetStack(WidgetScene& scene, const WidgetLook& look);

    // The header line's frame.
    QRectF header() const;
    // A count at the header's trailing end; gives the room left before it.
    qreal headerCount(std::int64_t count);
    void rows(const std::vector<WidgetSnapshot::Item>& items, int limit);
    void emptyState(const QString& sentence);

private:
    WidgetScene& scene_;
    const WidgetLook& look_;
    QRectF content_;
};

} // namespace tf::widget
