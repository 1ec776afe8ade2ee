/*
 * Lays out one list as a scene: header, then rows or a message, then the link. The list is looked
 * up once, and that result decides every later branch. The stack is built on the scene and shares
 * the header line with the texts added here, so the count is placed first and the title gets what
 * remains.
 */
#include "extensions/widget/ListWidgetView.h"

#include "extensions/widget/WidgetColor.h"
#include "extensions/widget/WidgetFonts.h"
#include "extensions/widget/WidgetStack.h"

#include <QCoreApplication>
#include <QFontMetricsF>

namespace tf::widget::ListWidgetView {

using WidgetFonts::Style;

WidgetScene scene(const ListEntry& entry, WidgetFamily family, bool dark)
{
    const WidgetLook look = WidgetLook::from(entry.snapshot, dark);
    const auto list = entry.snapshot.list(entry.listID);
    WidgetScene scene;
    scene.size = WidgetKinds::size(family);
    scene.background = widgetColor(look.colors.bgBase);
    WidgetStack stack(scene, look);
    const QRectF header = stack.header();
    qreal left = header.left();
    // headerCount() returns the width left for the title, measured from the header's left edge.
    const qreal right = list ? header.left() + stack.headerCount(list->count) : header.right();
    if (list && list->emoji) {
        const QFont emoji = WidgetFonts::emoji(Style::headline);
        const qreal width = QFontMetricsF(emoji).horizontalAdvance(*list->emoji) + 1;
        scene.texts.push_back({*list->emoji, QRectF(left, header.top(), width, header.height()), emoji,
            widgetColor(look.colors.fgPrimary)});
        left += width + WidgetMetrics::spacing;
    }
    // Emoji and count can use up the header: with left at 120 and right at 116 the width becomes
    // 0, not -4.
    scene.texts.push_back({list ? list->title : QStringLiteral("No lists yet"),
        QRectF(left, header.top(), std::max<qreal>(0, right - left), header.height()),
        WidgetFonts::font(Style::headline, look.design), widgetColor(look.colors.fgPrimary)});
    if (!list)
        stack.emptyState(QCoreApplication::translate("Widget", "Open Tallyforge to see your lists"));
    else if (list->items.empty())
        stack.emptyState(QCoreApplication::translate("Widget", "Nothing to do"));
    else
        stack.rows(list->items, WidgetKinds::rows(family));
    if (list)
        scene.link = listLink(list->id);
    return scene;
}

} // namespace tf::widget::ListWidgetView
