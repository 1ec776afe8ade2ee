/*
 * Draws a chip by hand, from back to front: fill, dashed outline, icon, label. The setters ask for
 * a repaint only when a value really changes, and sizeHint and paintEvent share the same constants
 * so that the label fits the width asked for.
 */
#include "app/tasks/add/AddChipButton.h"

#include <QPainter>
#include <QPainterPath>

namespace tf::app {

namespace {

constexpr int symbolSize = 12;
constexpr int gap = 2;
constexpr int sidePadding = 8;

} // namespace

AddChipButton::AddChipButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(height);
}

void AddChipButton::setFill(std::optional<QColor> fill)
{
    if (fill != fill_) {
        fill_ = std::move(fill);
        update();
    }
}

void AddChipButton::setDashed(std::optional<QColor> dashed)
{
    if (dashed != dashed_) {
        dashed_ = std::move(dashed);
        update();
    }
}

void AddChipButton::setInk(const QColor& ink)
{
    if (ink != ink_) {
        ink_ = ink;
        update();
    }
}

// A label 40 pixels wide gives 8 * 2 + 40 = 56, and with an icon 12 + 2 more, so 70.
QSize AddChipButton::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int iconWidth = icon().isNull() ? 0 : symbolSize + gap;
    return QSize(sidePadding * 2 + iconWidth + textWidth, height);
}

void AddChipButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps the one pixel outline wholly inside the widget. At height 24 the
    // capsule is 23 high, so the radius below becomes 11.5 and the ends are fully round.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min<qreal>(12, capsule.height() / 2);
    QPainterPath outline;
    outline.addRoundedRect(capsule, radius, radius);
    if (fill_) {
        painter.fillPath(outline, *fill_);
    }
    if (dashed_) {
        QPen pen(*dashed_, 1, Qt::CustomDashLine);
        // Dash lengths count in pen widths, here one pixel: three drawn, two left out.
        pen.setDashPattern({3, 2});
        painter.setPen(pen);
        painter.drawPath(outline);
    }
    int x = sidePadding;
    if (!icon().isNull()) {
        const QRect iconRect(x, (height - symbolSize) / 2, symbolSize, symbolSize);
        icon().paint(&painter, iconRect);
        x += symbolSize + gap;
    }
    painter.setPen(ink_);
    painter.setFont(font());
    painter.drawText(QRect(x, 0, width() - x, height), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

} // namespace tf::app
