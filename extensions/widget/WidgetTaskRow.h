#pragma once

#include "core/handoff/WidgetSnapshot.h"
#include "extensions/widget/WidgetLook.h"
#include "extensions/widget/WidgetScene.h"

namespace tf::widget {

// The measures the Today and List views stack their pieces by.
namespace WidgetMetrics {
inline constexpr qreal padding = 16;
inline constexpr qreal spacing = 6;
inline constexpr qreal lineHeight = 20;
inline constexpr qreal checkboxSide = 18;
} // namespace WidgetMetrics

// The box in front of a to-do: a rounded square in `fillBase`, with no
// tick (a ticked to-do leaves the widget).
void widgetCheckbox(WidgetScene& scene, const WidgetLook& look, const QRectF& frame, const QString& accessibleName,
    const QString& taskID);

// One to-do in `row`: the checkbox, which completes it, then its title (in
// `fgDanger` when overdue) and, for a starred one, a star; the rest of the
// row opens the to-do in the main program.
void widgetTaskRow(WidgetScene& scene, const WidgetSnapshot::Item& item, const WidgetLook& look, const QRectF& row);

// The link that shows a to-do or a list in the main program; none when
// the id makes no address.
std::optional<QUrl> taskLink(const QString& id);
std::optional<QUrl> listLink(const QString& id);

} // namespace tf::widget
