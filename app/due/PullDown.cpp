/*
 * Draws a tool button by hand: a title at a fixed inset followed by a chevron pixmap. setTitle()
 * stores both and asks for a new layout and a repaint; sizeHint() and paintEvent() then share
 * titleWidth(), so the room asked for and the place of the chevron agree.
 */
#include "app/due/PullDown.h"

#include "app/due/DueAccessibility.h"
#include "kit/desktop/Symbols.h"

#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>

#include <cmath>

namespace tf::app {

PullDown::PullDown(const QString& name, QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(new QMenu(this));
    setAccessibleName(name);
    setAccessibleValue(this, {});
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PullDown::setTitle(const QString& title, const QColor& colour)
{
    title_ = title;
    // The colour goes into the pixmap here, so a new colour needs another setTitle() call.
    chevron_ = kit::Symbols::pixmap(QStringLiteral("chevron.up.chevron.down"), QSize(chevronSize, chevronSize), colour, 2.0);
    setText(title);
    setAccessibleValue(this, title);
    // updateGeometry() tells a surrounding layout that the hint changed; adjustSize() resizes the
    // button itself where no layout does.
    updateGeometry();
    adjustSize();
    update();
}

int PullDown::titleWidth() const
{
    // Rounded up so that the title is never cut by a fraction of a pixel; the added space is the
    // gap before the chevron.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(title_ + QLatin1Char(' '))));
}

QSize PullDown::sizeHint() const
{
    const int height = std::max(QFontMetrics(font()).height(), chevronSize) + 8;
    return {titleInset + titleWidth() + chevronSize + titleInset, height};
}

void PullDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const bool lit = option.state.testAnyFlags(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On);
    // A disabled button gets no panel, even under the mouse.
    if (lit && isEnabled()) {
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    }
    const QRect line = rect();
    const QFontMetricsF metrics(font());
    // Rounded to a whole pixel: height 26, font height 17 and ascent 13.4 give 17.9, so 18.
    const double baseline = std::round((line.height() - metrics.height()) / 2.0 + metrics.ascent());
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(QPointF(titleInset, baseline), title_);
    if (!chevron_.isNull()) {
        // Centred on the capitals' middle, as an image in the text would be.
        const QSizeF size = chevron_.deviceIndependentSize();
        // With capitals 12 high and an image 10 high the rise is 1, so the image spans from 11 to
        // 1 above the baseline.
        const double rise = double(std::lround((metrics.capHeight() - size.height()) / 2.0));
        painter.drawPixmap(QPointF(titleInset + titleWidth(), baseline - rise - size.height()), chevron_);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = line.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace tf::app
