/*
 * Draws a capsule in the fill colour and then the button's icon and title over it, both through
 * ButtonFace.
 */
#include "app/views/controls/PillButton.h"

#include "app/views/controls/ButtonFace.h"
#include "kit/desktop/DesktopColors.h"

#include <QPainter>

namespace tf::app {

PillButton::PillButton(QWidget* parent) : QAbstractButton(parent), fill_(kit::DesktopColors::controlBackground())
{
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(intrinsicHeight);
}

void PillButton::setFill(const QColor& color)
{
    fill_ = color;
    update();
}

QSize PillButton::sizeHint() const
{
    // Leaves 10 pixels on each side of the content: content 40 wide hints 60 by 26.
    return {ButtonFace::contentSize(*this).width() + 20, intrinsicHeight};
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    ButtonFace::fillPill(painter, bounds, fill_);
    ButtonFace::drawContent(painter, *this, bounds);
}

} // namespace tf::app
