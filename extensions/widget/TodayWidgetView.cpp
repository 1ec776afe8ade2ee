/*
 * Lays out the day's to-dos as a scene: a header with title and count, then rows or a message. The
 * stack is built on the scene after its size is set, and it places the count before the title is
 * added.
 */
#include "extensions/widget/TodayWidgetView.h"

#include "extensions/widget/WidgetColor.h"
#include "extensions/widget/WidgetFonts.h"
#include "extensions/widget/WidgetStack.h"

#include <QCoreApplication>

namespace tf::widget::TodayWidgetView {

WidgetScene scene(const TodayEntry& entry, WidgetFamily family, bool dark)
{
    const WidgetLook look = WidgetLook::from(entry.snapshot, dark);
    WidgetScene scene;
    scene.size = WidgetKinds::size(family);
    scene.background = widgetColor(look.colors.bgBase);
    WidgetStack stack(scene, look);
    // The count comes first because its call returns the width that remains for the title.
    const qreal titleWidth = stack.headerCount(entry.snapshot.count);
    const QRectF header = stack.header();
    scene.texts.push_back({QCoreApplication::translate("Widget", "Today"),
        QRectF(header.left(), header.top(), titleWidth, header.height()),
        WidgetFonts::font(WidgetFonts::Style::headline, look.design), widgetColor(look.colors.fgPrimary)});
    if (entry.snapshot.items.empty())
        stack.emptyState(QCoreApplication::translate("Widget", "Nothing due today"));
    else
        stack.rows(entry.snapshot.items, WidgetKinds::rows(family));
    return scene;
}

} // namespace tf::widget::TodayWidgetView
