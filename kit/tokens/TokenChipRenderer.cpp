/*
 * Measures and paints the chips that a text document holds as inline objects. Once install has
 * hooked a renderer into a document's layout, the layout asks intrinsicSize for the space and
 * later hands drawObject the resulting rectangle. Both read title and font from the character
 * format, so the renderer keeps no data per chip.
 */
#include "kit/tokens/TokenChipRenderer.h"

#include "kit/desktop/DesktopColors.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <cmath>

namespace tf::kit {

TokenChipRenderer::TokenChipRenderer(Selected selected, QObject* parent)
    : QObject(parent), selected_(std::move(selected))
{
}

void TokenChipRenderer::install(QTextDocument& document, Selected selected)
{
    auto* renderer = new TokenChipRenderer(std::move(selected), &document);
    document.documentLayout()->registerHandler(objectType, renderer);
}

QSizeF TokenChipRenderer::chipSize(const QString& title, const QFont& font)
{
    const QFontMetricsF metrics(font);
    return {std::ceil(metrics.horizontalAdvance(title) + 2 * padding), std::ceil(metrics.height() + 2)};
}

QSizeF TokenChipRenderer::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    // A property the format leaves unset comes from the document's default font. drawObject
    // resolves the font the same way, or the title would not fit the measured width.
    const QFont font = format.toCharFormat().font().resolve(document->defaultFont());
    // Three pixels of the object are the gap to the next chip.
    const QSizeF size = chipSize(format.stringProperty(titleProperty), font);
    return {size.width() + 3, size.height()};
}

void TokenChipRenderer::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
    const QTextFormat& format)
{
    const bool selected = selected_ && selected_(position);
    // Takes the 3 pixels of gap out again, 1 left and 2 right: an object 43 wide holds a chip 40
    // wide.
    const QRectF chip = rect.adjusted(1, 0, -2, 0);
    const QColor accent = DesktopColors::controlAccent();
    QColor fill = accent;
    fill.setAlphaF(selected ? 1.0 : 0.18);
    QColor edge = accent;
    edge.setAlphaF(selected ? 1.0 : 0.45);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1 pixel outline on pixel centres, within the chip.
    shape.addRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter->fillPath(shape, fill);
    painter->setPen(QPen(edge, 1));
    painter->drawPath(shape);
    painter->setFont(format.toCharFormat().font().resolve(document->defaultFont()));
    painter->setPen(selected ? QColor(Qt::white) : DesktopColors::label());
    painter->drawText(chip, Qt::AlignCenter | Qt::TextSingleLine, format.stringProperty(titleProperty));
    painter->restore();
}

} // namespace tf::kit
