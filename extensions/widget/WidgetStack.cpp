/*
 * Lays out the header count, the task rows and the empty-state sentence by appending to a scene
 * that the caller owns. All positions come from one content rectangle, the scene's size less the
 * padding, worked out at construction. Rows and the empty sentence both start below the header and
 * use the same space, so a view calls one or the other.
 */
#include "extensions/widget/WidgetStack.h"

#include "extensions/widget/WidgetColor.h"
#include "extensions/widget/WidgetFonts.h"

#include <QFontMetricsF>
#include <QLocale>

namespace tf::widget {

using WidgetFonts::Style;

// The scene's size must be set before this runs, as the content rectangle is not updated later.
// The scene and the look are held by reference and must outlive the stack.
WidgetStack::WidgetStack(WidgetScene& scene, const WidgetLook& look)
    : scene_(scene), look_(look),
      content_(QRectF(QPointF(0, 0), QSizeF(scene.size))
              .adjusted(WidgetMetrics::padding, WidgetMetrics::padding, -WidgetMetrics::padding,
                  -WidgetMetrics::padding))
{
}

QRectF WidgetStack::header() const
{
    return {content_.left(), content_.top(), content_.width(), WidgetMetrics::lineHeight};
}

qreal WidgetStack::headerCount(std::int64_t count)
{
    const QFont font = WidgetFonts::font(Style::headline, look_.design);
    const QString text = QLocale().toString(static_cast<qlonglong>(count));
    // One pixel more than the measured width keeps rounding from making `WidgetScene::paint`
    // shorten the number.
    const qreal width = QFontMetricsF(font).horizontalAdvance(text) + 1;
    const QRectF line = header();
    scene_.texts.push_back({text, QRectF(line.right() - width, line.top(), width, line.height()), font,
        widgetColor(look_.colors.fgSecondary), Qt::AlignRight | Qt::AlignVCenter});
    return line.width() - width - WidgetMetrics::spacing;
}

void WidgetStack::rows(const std::vector<WidgetSnapshot::Item>& items, int limit)
{
    qreal top = header().bottom() + WidgetMetrics::spacing;
    // The limit must not be negative: the cast would make it a huge number and every item would be
    // laid out.
    const std::size_t shown = std::min(items.size(), static_cast<std::size_t>(limit));
    for (std::size_t i = 0; i < shown; ++i) {
        widgetTaskRow(scene_, items[i], look_, QRectF(content_.left(), top, content_.width(), WidgetMetrics::lineHeight));
        top += WidgetMetrics::lineHeight + WidgetMetrics::spacing;
    }
}

void WidgetStack::emptyState(const QString& sentence)
{
    const qreal top = header().bottom() + WidgetMetrics::spacing;
    const qreal middle = (top + content_.bottom()) / 2;
    scene_.texts.push_back({sentence,
        QRectF(content_.left(), middle - WidgetMetrics::lineHeight / 2, content_.width(), WidgetMetrics::lineHeight),
        WidgetFonts::font(Style::subheadline, look_.design), widgetColor(look_.colors.fgSecondary)});
}

} // namespace tf::widget
