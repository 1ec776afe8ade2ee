/*
 * Lays out one to-do as entries in a scene, without painting. widgetTaskRow computes each
 * rectangle from the row it is given and appends to the scene's vectors: widgetCheckbox adds the
 * box, and taskLink supplies the address for the rest of the row. An id that makes no link leaves
 * the row without that click area.
 */
#include "extensions/widget/WidgetTaskRow.h"

#include "extensions/widget/WidgetColor.h"
#include "extensions/widget/WidgetFonts.h"

#include <QCoreApplication>

namespace tf::widget {
namespace {

constexpr qreal kBoxToTitle = 8;
constexpr qreal kTitleToStar = 4;
constexpr qreal kStarSide = 12;

std::optional<QUrl> linkTo(const QString& prefix, const QString& id)
{
    // Strict mode makes a malformed id give an invalid URL instead of a repaired one. An empty id
    // needs its own test, as the prefix alone would still parse.
    const QUrl url(prefix + id, QUrl::StrictMode);
    if (id.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

void widgetCheckbox(WidgetScene& scene, const WidgetLook& look, const QRectF& frame, const QString& accessibleName,
    const QString& taskID)
{
    const qreal side = std::min(frame.width(), frame.height());
    QRectF box(0, 0, side, side);
    box.moveCenter(frame.center());
    // The corner radius grows with the side: 18 gives 18 * 7 / 24 = 5.25.
    scene.boxes.push_back({box, side * 7 / 24, widgetColor(look.colors.fillBase), accessibleName, taskID});
}

void widgetTaskRow(WidgetScene& scene, const WidgetSnapshot::Item& item, const WidgetLook& look, const QRectF& row)
{
    const qreal side = WidgetMetrics::checkboxSide;
    const QRectF box(row.left(), row.center().y() - side / 2, side, side);
    widgetCheckbox(scene, look, box, QCoreApplication::translate("Widget", "Complete %1").arg(item.title), item.id);
    // A finger-sized target around the small box.
    scene.hits.push_back({box.adjusted(-4, -3, kBoxToTitle / 2, 3), item.id, std::nullopt});

    qreal titleRight = row.right();
    if (item.starred) {
        const QRectF star(row.right() - kStarSide, row.center().y() - kStarSide / 2, kStarSide, kStarSide);
        scene.symbols.push_back({QStringLiteral("star.fill"), star, widgetColor(look.colors.ribbon)});
        titleRight = star.left() - kTitleToStar;
    }
    // In a row from 0 to 100 the title starts at 18 + 8 = 26 and ends at 100, or at 100 - 12 - 4 =
    // 84 beside a star.
    const QRectF title(box.right() + kBoxToTitle, row.top(), titleRight - box.right() - kBoxToTitle, row.height());
    scene.texts.push_back({item.title, title, WidgetFonts::font(WidgetFonts::Style::subheadline, look.design),
        widgetColor(item.overdue ? look.colors.fgDanger : look.colors.fgPrimary)});
    // This area begins 4 past the box, just where the box's own target ends.
    if (const auto link = taskLink(item.id))
        scene.hits.push_back({QRectF(box.right() + kBoxToTitle / 2, row.top(), row.right() - box.right(), row.height()),
            std::nullopt, link});
}

std::optional<QUrl> taskLink(const QString& id)
{
    return linkTo(QStringLiteral("tallyforge://task/"), id);
}

std::optional<QUrl> listLink(const QString& id)
{
    return linkTo(QStringLiteral("tallyforge://list/"), id);
}

} // namespace tf::widget
