/*
 * Paints a laid-out widget and answers what a click on it does, both from the same stored
 * rectangles. The scene is only read here, so painting and click tests can run in any order and as
 * often as needed once a view has filled it.
 */
#include "extensions/widget/WidgetScene.h"

#include "kit/desktop/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace tf::widget {
namespace {

// The corner of a widget on the desktop.
constexpr qreal kCornerRadius = 20;

} // namespace

// Later layers cover earlier ones: background, boxes, texts, then symbols, so a symbol placed on a
// box stays visible. Nothing is painted outside the rounded outline, which leaves the corners as
// they were.
void WidgetScene::paint(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kCornerRadius, kCornerRadius);
    painter.fillPath(outline, background);
    for (const Box& box : boxes) {
        QPainterPath path;
        path.addRoundedRect(box.rect, box.radius, box.radius);
        painter.fillPath(path, box.color);
    }
    for (const Text& text : texts) {
        painter.setFont(text.font);
        painter.setPen(text.color);
        // Only the painted copy is shortened to the rectangle's width; the scene keeps the full
        // text, so `findText` and `textList` still see it.
        const QString shown = QFontMetricsF(text.font).elidedText(text.text, Qt::ElideRight, text.rect.width());
        painter.drawText(text.rect, static_cast<int>(text.alignment | Qt::TextSingleLine), shown);
    }
    for (const Symbol& symbol : symbols)
        kit::Symbols::paint(painter, symbol.rect.toAlignedRect(), symbol.name, symbol.color);
}

WidgetScene::Click WidgetScene::clickAt(const QPointF& point) const
{
    // The first hit containing the point wins, so where two overlap, the one that should take the
    // click must be added earlier.
    for (const Hit& hit : hits) {
        if (hit.rect.contains(point))
            return {hit.completes, hit.opens};
    }
    return {std::nullopt, link};
}

QStringList WidgetScene::textList() const
{
    QStringList all;
    for (const Text& text : texts)
        all.append(text.text);
    return all;
}

// Needs an exact match and gives the first of several equal texts. The pointer refers into `texts`
// and is valid only until that vector changes.
const WidgetScene::Text* WidgetScene::findText(const QString& wanted) const
{
    for (const Text& text : texts) {
        if (text.text == wanted)
            return &text;
    }
    return nullptr;
}

} // namespace tf::widget
