/*
 * Measures and paints a button's icon and title without a bezel. `contentSize` and `drawContent`
 * share one layout, icon, gap, title, and have to change together: the drawing centres the
 * measured width and then steps through the same parts. Both ask `hasIcon`, so an icon takes room
 * exactly when it is painted.
 */
#include "app/views/controls/ButtonFace.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tf::app::ButtonFace {
namespace {

bool hasIcon(const QAbstractButton& button)
{
    // An icon with an empty icon size counts as none, so it adds neither width nor gap.
    return !button.icon().isNull() && !button.iconSize().isEmpty();
}

double titleWidth(const QAbstractButton& button)
{
    return QFontMetricsF(button.font()).horizontalAdvance(button.text());
}

void paintIcon(QPainter& painter, const QAbstractButton& button, const QRectF& at)
{
    const QIcon::Mode mode = button.isEnabled() ? QIcon::Normal : QIcon::Disabled;
    button.icon().paint(&painter, at.toAlignedRect(), Qt::AlignCenter, mode, button.isChecked() ? QIcon::On : QIcon::Off);
}

} // namespace

QSize contentSize(const QAbstractButton& button)
{
    const QFontMetricsF metrics(button.font());
    double width = 0;
    double height = 0;
    if (hasIcon(button)) {
        width += button.iconSize().width();
        height = button.iconSize().height();
    }
    if (!button.text().isEmpty()) {
        // The gap counts only between an icon and a title. A 16-pixel icon and a title 30.2 wide
        // make 50.2, returned as 51; the title alone gives 31.
        width += (width > 0 ? iconGap : 0) + titleWidth(button);
        height = std::max(height, metrics.height());
    }
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void drawIcon(QPainter& painter, const QAbstractButton& button, const QRectF& rect)
{
    if (!hasIcon(button)) {
        return;
    }
    const QSize size = button.iconSize();
    paintIcon(painter, button,
              QRectF(rect.center().x() - size.width() / 2.0, rect.center().y() - size.height() / 2.0, size.width(),
                     size.height()));
}

void drawContent(QPainter& painter, const QAbstractButton& button, const QRectF& rect)
{
    const QSize content = contentSize(button);
    double x = rect.center().x() - content.width() / 2.0;
    if (hasIcon(button)) {
        const QSize size = button.iconSize();
        paintIcon(painter, button, QRectF(x, rect.center().y() - size.height() / 2.0, size.width(), size.height()));
        // From here `x` is the title's left edge; for an icon alone it is not used again.
        x += size.width() + iconGap;
    }
    if (button.text().isEmpty()) {
        return;
    }
    const QPalette::ColorGroup group = button.isEnabled() ? QPalette::Active : QPalette::Disabled;
    // The font and pen set for the title must not leak into what the caller paints next.
    painter.save();
    painter.setFont(button.font());
    painter.setPen(button.palette().color(group, QPalette::ButtonText));
    const QRectF line(x, rect.top(), rect.right() - x, rect.height());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, button.text());
    painter.restore();
}

void fillPill(QPainter& painter, const QRectF& rect, const QColor& fill)
{
    // This hint, the pen and the brush stay set on the painter afterwards, so a caller that
    // strokes something next has to set its own pen.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
}

} // namespace tf::app::ButtonFace
