/*
 * Draws a fixed picture of a plus above a label, in the small size only. The snapshot supplies
 * nothing but the look, so its to-dos don't matter here.
 */
#include "extensions/widget/QuickAddWidgetView.h"

#include "extensions/widget/WidgetColor.h"
#include "extensions/widget/WidgetFonts.h"
#include "extensions/widget/WidgetKind.h"
#include "extensions/widget/WidgetLook.h"

#include <QCoreApplication>

namespace tf::widget::QuickAddWidgetView {
namespace {

constexpr qreal kPlusSide = 36;
constexpr qreal kSpacing = 8;
constexpr qreal kLabelHeight = 20;

} // namespace

WidgetScene scene(const TodayEntry& entry, bool dark)
{
    const WidgetLook look = WidgetLook::from(entry.snapshot, dark);
    WidgetScene scene;
    scene.size = WidgetKinds::size(WidgetFamily::small);
    scene.background = widgetColor(look.colors.bgBase);
    // Centres plus, gap and label as one block. At a height of 164, (164 - 36 - 8 - 20) / 2 gives
    // 50: the plus spans 50 to 86 and the label 94 to 114, with 50 left below.
    const qreal top = (scene.size.height() - kPlusSide - kSpacing - kLabelHeight) / 2;
    scene.symbols.push_back({QStringLiteral("plus.circle.fill"),
        QRectF((scene.size.width() - kPlusSide) / 2, top, kPlusSide, kPlusSide), widgetColor(look.colors.buttons)});
    scene.texts.push_back({QCoreApplication::translate("Widget", "Add a To-do"),
        QRectF(8, top + kPlusSide + kSpacing, scene.size.width() - 16, kLabelHeight),
        WidgetFonts::font(WidgetFonts::Style::headline, look.design), widgetColor(look.colors.fgPrimary),
        Qt::AlignCenter});
    scene.link = QUrl(QStringLiteral("tallyforge://add"));
    return scene;
}

} // namespace tf::widget::QuickAddWidgetView
