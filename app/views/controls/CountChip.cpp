/*
 * Draws a capsule with an optional symbol and a text, and works out the width they need. Setters
 * that change the content ask for both a repaint and a new layout, while colour setters only
 * repaint. Measuring and painting share `symbolSide()` and the same gaps, so a change to one must
 * be made in the other too.
 */
#include "app/views/controls/CountChip.h"

#include "app/views/controls/ButtonFace.h"
#include "app/views/controls/ControlAccessibility.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/Symbols.h"
#include "kit/desktop/SystemFonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tf::app {

namespace {
constexpr double padding = 8;
constexpr double symbolGap = 4;
} // namespace

CountChip::CountChip(QWidget* parent)
    : QWidget(parent), ink_(kit::DesktopColors::secondaryLabel())
{
    installControlAccessibility();
    setFont(kit::SystemFonts::plain(12, QFont::DemiBold));
}

void CountChip::setSymbol(const QString& name)
{
    symbol_ = name;
    changedSize();
}

void CountChip::setText(const QString& text)
{
    text_ = text;
    changedSize();
}

void CountChip::setInk(const QColor& color)
{
    ink_ = color;
    update();
}

void CountChip::setFill(const QColor& color)
{
    fill_ = color;
    update();
}

void CountChip::changeEvent(QEvent* event)
{
    // The font decides both the text's width and the symbol's side, so the size hint is out of
    // date.
    if (event->type() == QEvent::FontChange) {
        changedSize();
    }
    QWidget::changeEvent(event);
}

void CountChip::changedSize()
{
    update();
    updateGeometry();
}

int CountChip::symbolSide() const
{
    if (kit::Symbols::icon(symbol_).isNull()) {
        return 0;
    }
    // QFontInfo gives a size in pixels even for a font set in points. A 12 pixel font gives a
    // symbol of 11.
    return std::max(0, QFontInfo(font()).pixelSize() - 1);
}

QSize CountChip::sizeHint() const
{
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text_);
    const int side = symbolSide();
    // A text 30 wide with a symbol of 11 needs 30 + 11 + 4 + 16 = 61, and 46 without the symbol.
    const double width = side > 0 ? textWidth + side + symbolGap + 2 * padding : textWidth + 2 * padding;
    return {int(std::ceil(width)), intrinsicHeight};
}

void CountChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    ButtonFace::fillPill(painter, bounds, fill_);

    double x = padding;
    const double midY = bounds.center().y();
    if (const int side = symbolSide(); side > 0) {
        const QRect at(int(x), int(std::round(midY - side / 2.0)), side, side);
        kit::Symbols::paint(painter, at, symbol_, ink_);
        x += side + symbolGap;
    }
    // The capitals centred on the middle line.
    const QFontMetricsF metrics(font());
    // With capitals 8 high, an ascent of 11 and the middle at 11, top is 4 and the baseline 15, so
    // capitals span 7 to 15.
    const double top = std::round(midY + metrics.capHeight() / 2 - metrics.ascent());
    painter.setPen(ink_);
    painter.drawText(QPointF(x, top + metrics.ascent()), text_);
}

} // namespace tf::app
