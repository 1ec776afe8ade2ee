#pragma once

#include "extensions/widget/WidgetKind.h"

#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

namespace tf::widget {

// One widget on the desktop, as the group container's defaults keep it
// between runs.
struct WidgetInstance {
    QString id;
    WidgetKind kind = WidgetKind::today;
    WidgetFamily family = WidgetFamily::small;
    // The list a List widget shows (`PickListIntent.list`).
    std::optional<QString> listID;
    // Where its window sits; none until the user moves it.
    std::optional<QPoint> place;

    bool operator==(const WidgetInstance&) const = default;

    // A new widget of that kind in its smallest family.
    static WidgetInstance make(WidgetKind kind);
};

// The instances in "widgets" of the container's "defaults.ini", in `base`
// (none: the group container). An entry that names no kind is skipped; a
// family the kind does not offer becomes small.
namespace WidgetInstances {

std::vector<WidgetInstance> load(const std::optional<QString>& base);
// Replaces every saved instance; false when the defaults cannot be written.
bool save(const std::vector<WidgetInstance>& instances, const std::optional<QString>& base);
// The container's folder: `base`, else the group container.
std::optional<QString> folder(const std::optional<QString>& base);

} // namespace WidgetInstances
} // namespace tf::widget
